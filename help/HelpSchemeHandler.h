#pragma once

#include <QByteArray>
#include <QString>
#include <QWebEngineUrlSchemeHandler>

class QUrl;
class QWebEngineProfile;

// Serves Foldertrek's own help pages, compiled into the program, under "foldertrek-help://home",
// so that help works without any network. Addresses on other hosts, and pages that do not exist,
// fail as "not found", which the help window reports like any page that cannot be loaded.
class HelpSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpSchemeHandler)

public:
    [[nodiscard]] static QByteArray scheme();  // "foldertrek-help"
    [[nodiscard]] static QString host();       // "home"
    // The built-in help home: the scheme and the host, no path.
    [[nodiscard]] static QString homeAddress();

    // Installs one handler on the profile, owned by it; later calls do nothing.
    static void installOn(QWebEngineProfile* profile);

    // The resource file behind a help address, or an empty text when it names no help page.
    [[nodiscard]] static QString resourceFor(const QUrl& url);
    // The content type sent for a resource file, by its suffix.
    [[nodiscard]] static QByteArray contentTypeFor(const QString& resource);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    explicit HelpSchemeHandler(QObject* parent);
};
