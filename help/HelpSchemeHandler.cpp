#include "HelpSchemeHandler.h"

#include "help/HelpResources.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>

namespace {
const QString pagesRoot = QStringLiteral(":/help/pages");
const QString startPage = QStringLiteral("/index.html");
}  // namespace

HelpSchemeHandler::HelpSchemeHandler(QObject* parent) : QWebEngineUrlSchemeHandler(parent) {}

QByteArray HelpSchemeHandler::scheme() {
    return QByteArrayLiteral("foldertrek-help");
}

QString HelpSchemeHandler::host() {
    return QStringLiteral("home");
}

QString HelpSchemeHandler::homeAddress() {
    return QString::fromLatin1(scheme()) + QStringLiteral("://") + host();
}

void HelpSchemeHandler::installOn(QWebEngineProfile* profile) {
    HelpResources::ensureLoaded();
    if (profile->urlSchemeHandler(scheme()) != nullptr)
        return;
    profile->installUrlSchemeHandler(scheme(), new HelpSchemeHandler(profile));
}

QString HelpSchemeHandler::resourceFor(const QUrl& url) {
    HelpResources::ensureLoaded();
    if (url.scheme() != QLatin1String(scheme()) || url.host() != host())
        return {};
    // "." and ".." are resolved first; a ".." that is left (or was encoded) is refused, so the
    // path cannot climb out of the pages.
    QString path = url.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyDecoded);
    if (path.isEmpty() || path == QLatin1String("/"))
        path = startPage;
    if (!path.startsWith('/') || path.contains(QLatin1String("/..")))
        return {};
    const QString resource = pagesRoot + path;
    const QFileInfo info(resource);
    return info.exists() && info.isFile() ? resource : QString();
}

QByteArray HelpSchemeHandler::contentTypeFor(const QString& resource) {
    const QString suffix = QFileInfo(resource).suffix().toLower();
    if (suffix == QLatin1String("html"))
        return QByteArrayLiteral("text/html");
    if (suffix == QLatin1String("css"))
        return QByteArrayLiteral("text/css");
    if (suffix == QLatin1String("svg"))
        return QByteArrayLiteral("image/svg+xml");
    if (suffix == QLatin1String("png"))
        return QByteArrayLiteral("image/png");
    return QByteArrayLiteral("application/octet-stream");
}

void HelpSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    if (job->requestMethod() != QByteArrayLiteral("GET")) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString resource = resourceFor(job->requestUrl());
    if (resource.isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* file = new QFile(resource);
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The engine reads the file after this returns; it goes when the job does.
    connect(job, &QObject::destroyed, file, &QObject::deleteLater);
    job->reply(contentTypeFor(resource), file);
}
