// The file info box's size text (modMain::FormatFileSize).
#include "modMain.h"

#include "common/NumberFormat.h"
#include "platform/Failure.h"
#include "platform/WinPath.h"

#include "platform/HostItem.h"

#include <QCoreApplication>

namespace {

// The length the box shows for an item: a file's size in bytes, full 64 bits. A link is listed
// as a file: it shows the size of the file it points to, or its own when it points to no file.
// A folder has no content of its own and shows 0, as Windows reports folder entries.
qint64 itemLength(const ResolvedPath& path) {
    const QByteArray host = path.hostPath();
    if (host.isEmpty())
        throw Failure::fromNumber(ErrorNumber::FileNotFound);
    const HostItem::Facts item = HostItem::itself(host);
    if (item.error != 0)
        throw Failure::fromNumber(ErrorNumber::FileNotFound);
    if (item.kind == HostItem::Kind::Folder)
        return 0;
    if (item.kind == HostItem::Kind::Link) {
        const HostItem::Facts target = HostItem::followed(host);
        if (target.error == 0 && target.kind == HostItem::Kind::File)
            return qint64(target.length);
    }
    return qint64(item.length);
}

}  // namespace

namespace modMain {

QString FormatFileSize(const QString& path) {
    return FormatFileSize(WinPath::resolve(path));
}

QString FormatFileSize(const ResolvedPath& path) {
    const qint64 n = itemLength(path);
    // 1000 itself stays in bytes; the unit is chosen before rounding, so 999,999 is "1000 kb".
    if (n > 1000) {
        const double k = double(n) / 1000.0;
        if (k >= 1000.0)
            return NumberFormat::roundedShortest(k / 1000.0) +
                   QCoreApplication::translate("modMain", " meg");
        return NumberFormat::roundedShortest(k) + QCoreApplication::translate("modMain", " kb");
    }
    // A count below 1000 here: a plural message for the languages that need one.
    return QCoreApplication::translate("modMain", "%n bytes", nullptr, int(n));
}

}  // namespace modMain
