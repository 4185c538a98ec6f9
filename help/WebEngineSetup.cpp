#include "WebEngineSetup.h"

#include "help/HelpSchemeHandler.h"
#include "platform/ComputerInfo.h"

#include <QCoreApplication>
#include <QWebEngineUrlScheme>

namespace WebEngineSetup {

void prepareBeforeApplication() {
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;

    if (ComputerInfo::runsAsAdministrator())
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    // A host-syntax scheme, so that help pages link to one another with relative addresses.
    // Network pages may not reach into it (LocalScheme); it counts as secure, like https.
    QWebEngineUrlScheme scheme(HelpSchemeHandler::scheme());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

}  // namespace WebEngineSetup
