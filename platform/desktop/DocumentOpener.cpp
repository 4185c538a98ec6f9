#include "DocumentOpener.h"

#include "platform/Failure.h"
#include "platform/HostItem.h"
#include "platform/WinPath.h"
#include "platform/desktop/ProgramStarter.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

// The desktop's opener gets the address as its one argument, so that it reaches the document
// byte for byte; Qt's own opener would pass it through QUrl first.
bool launch(const QByteArray& address) {
    ProgramStarter& starter = ProgramStarter::inUse();
    const QString opener = starter.find(QStringLiteral("xdg-open"));
    if (!opener.isEmpty())
        return starter.startDetached(opener, {QString::fromLatin1(address)});
    const QUrl url = QUrl::fromEncoded(address, QUrl::StrictMode);
    if (!url.isValid() || url.toEncoded() != address)
        return false;  // an address Qt cannot carry unchanged
    return QDesktopServices::openUrl(url);
}

}  // namespace

namespace DocumentOpener {

QByteArray addressOfHostPath(const QByteArray& hostPath) {
    // QByteArray's own encoder: QUrl's takes text, and would decode the bytes first.
    return "file://" + hostPath.toPercentEncoding("/");
}

bool open(const QString& target) {
    try {
        return openHostPath(WinPath::resolve(target).hostPath());
    } catch (const Failure&) {
        return false;
    }
}

bool openHostPath(const QByteArray& hostPath) {
    return isThere(hostPath) && handOver(hostPath);
}

bool isThere(const QByteArray& hostPath) {
    return hostPath.startsWith('/') && HostItem::itself(hostPath).error == 0;
}

bool handOver(const QByteArray& hostPath) {
    return launch(addressOfHostPath(hostPath));
}

}  // namespace DocumentOpener
