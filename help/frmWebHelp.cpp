#include "frmWebHelp.h"

#include "common/Settings.h"
#include "common/Twips.h"
#include "common/widgets/MessageBoxes.h"
#include "common/widgets/ProgramIcons.h"
#include "common/widgets/TextFit.h"
#include "help/HelpResources.h"
#include "help/HelpSchemeHandler.h"
#include "help/WebEngineSetup.h"

#include <QCloseEvent>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

QPointer<frmWebHelp>& theWindow() {
    static QPointer<frmWebHelp> window;
    return window;
}

}  // namespace

frmWebHelp* frmWebHelp::showHelp() {
    frmWebHelp* window = theWindow();
    if (window == nullptr && !WebEngineSetup::graphicsPrepared() &&
        !WebEngineSetup::engineFitsInMemory()) {
        MessageBoxes::inform(
            tr("The help cannot be opened: its web engine needs more memory than Foldertrek "
               "may take here (ulimit -v)."));
        return nullptr;
    }
    if (window == nullptr) {
        window = new frmWebHelp;
        theWindow() = window;
        window->Form_Load();
    }
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

frmWebHelp* frmWebHelp::instanceIfLoaded() {
    return theWindow();
}

frmWebHelp::frmWebHelp() : QWidget(nullptr, Qt::Window) {
    HelpResources::ensureLoaded();
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("WebHelp v1.0"));
    setWindowIcon(ProgramIcons::help());
    resize(Twips::size(6765, 5925));

    // The engine's views share an OpenGL context, made at the first opening, not at start-up.
    WebEngineSetup::prepareGraphics();

    // The engine's default profile keeps nothing on disk: no history, cookies or cache outlive
    // the window, as the program writes nothing but the files the user saves.
    HelpSchemeHandler::installOn(QWebEngineProfile::defaultProfile());

    WebBrowser1 = new QWebEngineView(this);
    WebBrowser1->setGeometry(Twips::rect(0, 600, 6735, 5295));
    Command1 = addButton(tr("&Help Home"), 0, 0, 1215, 495);
    Command2 = addButton(tr("&Varelin Home"), 1320, 0, 1215, 495);
    Command3 = addButton(QStringLiteral("&<<"), 2760, 0, 1935, 495);
    Command4 = addButton(QStringLiteral("&>>"), 4800, 0, 1935, 495);
    // The arrows' captions say nothing to a screen reader, nor at first sight.
    Command3->setAccessibleName(tr("Back"));
    Command3->setToolTip(tr("Back"));
    Command4->setAccessibleName(tr("Forward"));
    Command4->setToolTip(tr("Forward"));
    WebBrowser1->setAccessibleName(tr("Help page"));

    // The divider runs from (2640, 480) up to (2640, 0): one pixel wide.
    Line1 = new QFrame(this);
    Line1->setFrameShape(QFrame::VLine);
    Line1->setFrameShadow(QFrame::Plain);
    Line1->setLineWidth(1);
    Line1->setGeometry(Twips::toPixels(2640), 0, 1, Twips::toPixels(480));
    // Captions wider than their buttons widen them; the arrows' wide buttons give the room, and
    // the divider stays between the two pairs.
    const QRect lastButton = Command4->geometry();
    TextFit::fitRow({Command1, Command2, Command3, Command4}, lastButton.x() + lastButton.width());
    Line1->move((Command2->geometry().right() + Command3->x() + 1) / 2, 0);

    setTabOrder(WebBrowser1, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    setTabOrder(Command3, Command4);

    connect(Command1, &QPushButton::clicked, this, &frmWebHelp::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmWebHelp::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmWebHelp::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmWebHelp::Command4_Click);
    // Queued, so that the message box's own event loop never runs inside the engine's report.
    connect(WebBrowser1->page(), &QWebEnginePage::loadingChanged, this,
            &frmWebHelp::WebBrowser1_loadingChanged, Qt::QueuedConnection);
}

frmWebHelp::~frmWebHelp() = default;

QPushButton* frmWebHelp::addButton(const QString& caption, int left, int top, int width,
                                   int height) {
    auto* button = new QPushButton(caption, this);
    button->setGeometry(Twips::rect(left, top, width, height));
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

void frmWebHelp::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // From here on the window is on its way out: the next opening must load a new one.
    if (event->isAccepted() && theWindow() == this)
        theWindow().clear();
}

void frmWebHelp::Navigate(const QString& address) {
    // Like the browser control, a bare "www.example.com" is taken as a web address.
    const QUrl url = QUrl::fromUserInput(address);
    // The addresses come from the settings store: only web pages and the program's own help go
    // to the engine, never scripts, files of this computer or other schemes. Anything else
    // fails as a page that cannot be loaded.
    static const QStringList pageSchemes = {QStringLiteral("http"), QStringLiteral("https"),
                                            QString::fromLatin1(HelpSchemeHandler::scheme())};
    if (!url.isValid() || !pageSchemes.contains(url.scheme())) {
        const QString reported = url.isValid() ? url.toString() : address;
        QMetaObject::invokeMethod(
            this, [this, reported] { WebBrowser1_NavigateError(reported); }, Qt::QueuedConnection);
        return;
    }
    WebBrowser1->load(url);
}

void frmWebHelp::Form_Load() {
    WebBrowser1->setFocus(Qt::OtherFocusReason);
    Command1_Click();
}

void frmWebHelp::Command1_Click() {
    Navigate(Settings::helpHomeAddress());
}

void frmWebHelp::Command2_Click() {
    Navigate(Settings::makerHomeAddress());
}

// The engine's back and forward do nothing when there is no page to go to.
void frmWebHelp::Command3_Click() {
    WebBrowser1->back();
}

void frmWebHelp::Command4_Click() {
    WebBrowser1->forward();
}

void frmWebHelp::WebBrowser1_loadingChanged(const QWebEngineLoadingInfo& info) {
    // Each failed navigation ends in exactly one failed status; stopped loads are not failures.
    if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
        WebBrowser1_NavigateError(info.url().toString());
}

void frmWebHelp::WebBrowser1_NavigateError(const QString& address) {
    MessageBoxes::inform(tr("Unable to load the page:\n") + address + QStringLiteral("\n"));
}
