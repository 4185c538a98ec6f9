#include "DocumentOpener.h"

#include "platform/Failure.h"
#include "platform/HostItem.h"
#include "platform/WinPath.h"

#include <QDesktopServices>

namespace {

DocumentOpener::Opener& testOpener() {
    static DocumentOpener::Opener opener;
    return opener;
}

}  // namespace

namespace DocumentOpener {

QUrl urlOfHostPath(const QByteArray& hostPath) {
    return QUrl::fromEncoded("file://" + QUrl::toPercentEncoding(hostPath, "/"), QUrl::StrictMode);
}

bool open(const QString& target) {
    QByteArray host;
    try {
        host = WinPath::resolve(target).hostPath();
    } catch (const Failure&) {
        return false;
    }
    if (host.isEmpty() || HostItem::itself(host).error != 0)
        return false;
    const QUrl url = urlOfHostPath(host);
    if (!url.isValid())
        return false;
    if (testOpener())
        return testOpener()(url);
    return QDesktopServices::openUrl(url);
}

void setOpenerForTesting(Opener opener) {
    testOpener() = std::move(opener);
}

}  // namespace DocumentOpener
