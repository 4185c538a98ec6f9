// The web help window against page servers on 127.0.0.1 and against its own offline pages.

#include "PageServer.h"
#include "help/HelpSchemeHandler.h"
#include "help/WebEngineSetup.h"
#include "help/frmWebHelp.h"
#include "platform/ComputerInfo.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFrame>
#include <QOpenGLContext>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

// Chromium can start slowly on a busy machine: every wait here may take half a minute (it ends
// as soon as the condition holds). Redefined before the first use, or the default 5 s applies.
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, 30000)
#undef QTRY_VERIFY
// The 30000 here equals pageLoadMs below. The tests use both forms of wait, so a changed limit has
// to be changed in all three places.
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 30000)

namespace {

// A page load runs in the web engine's own processes, which a busy machine can hold up for seconds.
constexpr int pageLoadMs = 30000;

// One round trip to the page's renderer: anything the last action set going has started by then.
bool settle(QWebEngineView* view) {
    // runJavaScript() returns at once and delivers its answer through the event loop. qWaitFor()
    // keeps that loop running; a plain sleep would never see done become true. The script's value
    // does not matter, only that the renderer answered. The result is false when no answer comes
    // within pageLoadMs.
    bool done = false;
    view->page()->runJavaScript(QStringLiteral("1"), [&done](const QVariant&) { done = true; });
    return QTest::qWaitFor([&done] { return done; }, pageLoadMs);
}

// Turns the asynchronous runJavaScript() into a call that waits for its value. On a timeout the
// caller gets an invalid QVariant, which converts to an empty string, an empty list or 0, so a
// test sees it as a wrong value and not as an error of its own.
QVariant evaluate(QWebEngineView* view, const QString& script) {
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    return QTest::qWaitFor([&done] { return done; }, pageLoadMs) ? result : QVariant();
}

// Clicks a link with the mouse, as the user does. The engine's back and forward skip pages that
// a script left without the user's doing, so a scripted click would not build the history.
bool clickLink(QWebEngineView* view, const QString& selector) {
    // The script answers with the link's centre in viewport coordinates: a box at left 8 and 30
    // wide gives x = 8 + 15 = 23. It takes the first client rectangle because a link wrapped over
    // two lines has a box for each, and the centre of their union may lie outside both. The
    // selector lands between single quotes, so it may use only double quotes inside.
    const QVariantList centre =
        evaluate(view, QStringLiteral("(function() { const e = document.querySelector('%1');"
                                      " e.scrollIntoView({block: 'center'});"
                                      " const r = e.getClientRects()[0];"
                                      " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                           .arg(selector))
            .toList();
    // If the selector matches nothing, the script throws on the null element and no list comes
    // back; a timeout ends the same way. Both leave an empty list, and the caller's QVERIFY
    // reports the failed click.
    if (centre.size() != 2)
        return false;
    // The events have to go to the widget that draws the page, which the view names as its focus
    // proxy. The view itself is only the fallback.
    QWidget* surface = view->focusProxy() != nullptr ? view->focusProxy() : view;
    const QPoint at(centre.at(0).toInt(), centre.at(1).toInt());
    QTest::mouseMove(surface, at);
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

// The view hands its focus to the surface that draws the page.
bool browserHasFocus(QWebEngineView* view) {
    // focusWidget() is null while no window of this application is active, so the callers poll
    // this function and do not ask just once.
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && (focus == view || focus == view->focusProxy());
}

// A port on 127.0.0.1 that nothing listens on: bound once, then released.
quint16 closedPort() {
    // Listening on port 0 lets the system choose a free port, which serverPort() then tells. A
    // return of 0 means that not even that worked.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

}  // namespace

// QTest runs the private slots in the order they are declared, with init() and cleanup() around
// every test and every data row. The members live for the whole run, so whatever a test changes in
// them has to be reset in init().
class WebHelpTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sandboxIsOffOnlyForRoot();
    // Has to stay ahead of the tests that open the help window: it expects the graphics not to be
    // prepared yet, and that state is gone for the rest of the process after the first opening.
    void noOpenGLUntilTheFirstOpening();
    void opensOnTheHelpHome();
    void layoutStaysWhenResized();
    void homeButtonsNavigate();
    void backAndForwardFollowTheHistory();
    void secondOpeningActivatesWithoutNavigating();
    void reopeningStartsFresh();
    void failedPageShowsOneBox_data();
    void failedPageShowsOneBox();
    void aPageCannotLeadToAFile();
    void refusedHelpHomeLoadsNothing_data();
    void refusedHelpHomeLoadsNothing();
    void offlineHelpHomeLoads();
    void helpAddressesMapToPages_data();
    void helpAddressesMapToPages();
    void everyHelpPageIsReachableAndItsLinksResolve();
    void theEngineKeepsOffStandardError_data();
    void theEngineKeepsOffStandardError();

private:
    frmWebHelp* openOnStartPage();
    // Counts only requests for exactly "/" on the help server, so visits to "/second" or to the
    // maker's server do not add to it. init() empties the list, which makes the number one per
    // load of the start page within the current test.
    [[nodiscard]] int startPageRequests() const {
        return m_help.requests.count(QStringLiteral("/"));
    }

public:
    // Public because main() fills it in from outside before the tests run.
    bool m_sandboxOffBeforeStart = false;  // set by the user's own environment

private:
    SettingsSandbox m_settings;
    MessageBoxRecorder m_boxes;
    // Two separate servers, so that the two home buttons lead to different addresses and titles,
    // and a visit to one is not counted as a visit to the other.
    PageServer m_help;
    PageServer m_maker;
};

void WebHelpTest::initTestCase() {
    // The tests recognise a finished page by its title, so each title must stay unique among the
    // pages. The chain "/" to "/second" to "/third" through links with the id "next" gives the
    // history tests three entries to walk.
    m_help.addPage(QStringLiteral("/"), QStringLiteral("Help Start"),
                   QStringLiteral("<a id='next' href='/second'>next</a>"));
    m_help.addPage(QStringLiteral("/second"), QStringLiteral("Help Second"),
                   QStringLiteral("<a id='next' href='/third'>next</a>"));
    m_help.addPage(QStringLiteral("/third"), QStringLiteral("Help Third"));
    m_help.addPage(QStringLiteral("/local"), QStringLiteral("Help Local"),
                   QStringLiteral("<a id='file' href='file:///etc/hostname'>this computer</a>"));
    m_maker.addPage(QStringLiteral("/"), QStringLiteral("Maker Home"));
    // Both servers must be running before the first init(), which stores their addresses in the
    // settings.
    QVERIFY(m_help.start());
    QVERIFY(m_maker.start());
}

void WebHelpTest::init() {
    m_boxes.reset();
    m_help.requests.clear();
    m_maker.requests.clear();
    // Clearing comes first, so that nothing a former test stored survives beside the two addresses
    // set next. A test that needs other addresses overwrites them before it opens the window.
    m_settings.clear();
    m_settings.setRaw(QStringLiteral("HelpHomeAddress"), m_help.address());
    m_settings.setRaw(QStringLiteral("MakerHomeAddress"), m_maker.address());
}

void WebHelpTest::cleanup() {
    // The QPointer becomes null when the window is really deleted, which can be later than
    // close(). Waiting for that keeps the old window out of the next test; with no window open the
    // pointer is null from the start and the wait ends at once.
    QPointer<frmWebHelp> window = frmWebHelp::instanceIfLoaded();
    if (window != nullptr)
        window->close();
    QTRY_VERIFY(window.isNull());
}

// Opens the window and waits for the title of the help server's "/" page, so it suits only tests
// that leave HelpHomeAddress as init() set it. It uses qWaitFor() because the QTRY macros return
// without a value and cannot stand in a function that returns a pointer. On a timeout it gives
// null, which callers must check before using the window.
frmWebHelp* WebHelpTest::openOnStartPage() {
    frmWebHelp* window = frmWebHelp::showHelp();
    if (!QTest::qWaitFor([window] { return window->WebBrowser1->title() == "Help Start"; },
                         pageLoadMs))
        return nullptr;
    return window;
}

void WebHelpTest::sandboxIsOffOnlyForRoot() {
    // main() ran the preparation; a normal user keeps Chromium's sandbox.
    QCOMPARE(ComputerInfo::runsAsAdministrator(), runningAsRoot());
    // An unset variable reads as an empty string, and skipping empty parts turns that into an
    // empty list, so the check below also holds when no flags were set at all.
    const QStringList flags =
        qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(' ', Qt::SkipEmptyParts);
    // The flag must be there exactly when the user is root or had already switched the sandbox off
    // in the environment. Comparing two booleans catches both a missing flag and one too many.
    QCOMPARE(flags.contains(QStringLiteral("--no-sandbox")),
             runningAsRoot() || m_sandboxOffBeforeStart);
}

// The engine's shared OpenGL context is made by the first opening of the help window, not by
// the application's start: a run without help starts no GL driver.
void WebHelpTest::noOpenGLUntilTheFirstOpening() {
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    // The shared context object exists from the start but has not been created in OpenGL's sense:
    // isValid() turns true only after a successful create().
    QVERIFY(shared != nullptr);
    QVERIFY(!shared->isValid());
    QVERIFY(!WebEngineSetup::graphicsPrepared());
    QVERIFY(openOnStartPage() != nullptr);
    QVERIFY(WebEngineSetup::graphicsPrepared());
    // The opening must keep the same context object, not put another in its place. Its validity is
    // not asked for here, because on a platform without OpenGL, such as offscreen, it cannot
    // become valid.
    QCOMPARE(QOpenGLContext::globalShareContext(), shared);
}

void WebHelpTest::opensOnTheHelpHome() {
    // Asking for the instance must not create one; the window appears only through showHelp().
    QVERIFY(frmWebHelp::instanceIfLoaded() == nullptr);
    frmWebHelp* window = openOnStartPage();
    QVERIFY(window != nullptr);
    QCOMPARE(frmWebHelp::instanceIfLoaded(), window);
    // address() has no slash at its end, while the engine reports an http address without a path
    // with "/" added.
    QCOMPARE(window->WebBrowser1->url(), QUrl(m_help.address() + "/"));
    QCOMPARE(window->windowTitle(), QStringLiteral("WebHelp v1.0"));
    QVERIFY(window->isVisible());
    QVERIFY(window->parentWidget() == nullptr);
    QVERIFY(!window->isModal());
    QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(!window->windowIcon().isNull());
    QCOMPARE(window->Command1->text(), QStringLiteral("&Help Home"));
    QCOMPARE(window->Command2->text(), QStringLiteral("&Varelin Home"));
    // The ampersand marks the access key and is not shown, so the button reads "<<".
    QCOMPARE(window->Command3->text(), QStringLiteral("&<<"));
    QCOMPARE(window->Command4->text(), QStringLiteral("&>>"));
    for (QPushButton* button :
         {window->Command1, window->Command2, window->Command3, window->Command4}) {
        // In a dialog, an auto-default button would be pressed by Enter; none of the four may be.
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
    // Opening loads the start page once, with no second load behind it.
    QCOMPARE(startPageRequests(), 1);
    QVERIFY(m_boxes.boxes.isEmpty());
}

void WebHelpTest::layoutStaysWhenResized() {
    frmWebHelp* window = openOnStartPage();
    QVERIFY(window != nullptr);
    // In pixels at 15 twips each: the client area and every control's place. "Varelin Home"
    // needs a pixel more than drawn in the tests' font: it takes it from the arrows' buttons,
    // and the divider stays between the pairs.
    const QList<QPair<QWidget*, QRect>> places = {
        {window->WebBrowser1, QRect(0, 40, 449, 353)}, {window->Command1, QRect(0, 0, 81, 33)},
        {window->Command2, QRect(88, 0, 82, 33)},      {window->Command3, QRect(185, 0, 129, 33)},
        {window->Command4, QRect(321, 0, 128, 33)},    {window->Line1, QRect(177, 0, 1, 32)},
    };
    QCOMPARE(window->size(), QSize(451, 395));
    // The numbers fit together: Command2 ends at 88 + 82 = 170 and Command3 starts at 185, so the
    // divider at 177 has 7 pixels free on either side. Command4 ends at 321 + 128 = 449, the right
    // edge of the browser. Widening one control means taking the pixels from another.
    for (const auto& [control, rect] : places)
        QCOMPARE(control->geometry(), rect);
    QCOMPARE(window->Line1->frameShape(), QFrame::VLine);

    // One size above and one below the designed 451 by 395: nothing may stretch, move or shrink,
    // and the window must accept a size smaller than its contents. The size is polled because the
    // window system may apply it later.
    window->resize(800, 700);
    QTRY_COMPARE(window->size(), QSize(800, 700));
    for (const auto& [control, rect] : places)
        QCOMPARE(control->geometry(), rect);
    window->resize(200, 150);
    QTRY_COMPARE(window->size(), QSize(200, 150));
    for (const auto& [control, rect] : places)
        QCOMPARE(control->geometry(), rect);

    // Tab order: the browser first, then the four buttons from left to right. Inside the page
    // Tab walks the page's links, as in any browser, so the order is checked from the buttons.
    QTRY_COMPARE(QApplication::activeWindow(), window);
    // The browser holds the focus right after opening, before the test moves it.
    QTRY_VERIFY(browserHasFocus(window->WebBrowser1));
    QPushButton* buttons[] = {window->Command1, window->Command2, window->Command3,
                              window->Command4};
    buttons[0]->setFocus(Qt::TabFocusReason);
    // Command1 has the focus at the start, so i = 1 expects Tab to lead to Command2, and the last
    // round ends on Command4. Each key goes to the widget that has the focus, which the round
    // before has confirmed.
    for (int i = 1; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), buttons[i]);
    }
    // The order is a ring: Tab from the last button and Shift+Tab from the first both lead back to
    // the browser.
    QTest::keyClick(buttons[3], Qt::Key_Tab);
    QTRY_VERIFY(browserHasFocus(window->WebBrowser1));
    buttons[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(buttons[0], Qt::Key_Backtab);
    QTRY_VERIFY(browserHasFocus(window->WebBrowser1));
}

void WebHelpTest::homeButtonsNavigate() {
    frmWebHelp* window = openOnStartPage();
    QVERIFY(window != nullptr);
    window->Command2->click();
    QTRY_COMPARE_WITH_TIMEOUT(window->WebBrowser1->title(), QStringLiteral("Maker Home"),
                              pageLoadMs);
    QCOMPARE(window->WebBrowser1->url(), QUrl(m_maker.address() + "/"));
    window->Command1->click();
    QTRY_COMPARE_WITH_TIMEOUT(window->WebBrowser1->title(), QStringLiteral("Help Start"),
                              pageLoadMs);
    // One request from the opening and one from Command1; the visit to the maker's page went to
    // the other server.
    QCOMPARE(startPageRequests(), 2);
    // The access keys reach the same buttons.
    QTRY_COMPARE(QApplication::activeWindow(), window);
    // Alt+V comes from the "&V" in the button's text and Alt+H from "&H". Shortcuts work only in
    // the active window, hence the wait just before.
    QTest::keyClick(window, Qt::Key_V, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(window->WebBrowser1->title(), QStringLiteral("Maker Home"),
                              pageLoadMs);
    QTest::keyClick(window, Qt::Key_H, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(window->WebBrowser1->title(), QStringLiteral("Help Start"),
                              pageLoadMs);
    QVERIFY(m_boxes.boxes.isEmpty());
}

void WebHelpTest::backAndForwardFollowTheHistory() {
    frmWebHelp* window = openOnStartPage();
    QVERIFY(window != nullptr);
    QWebEngineView* view = window->WebBrowser1;
    // Made after the start page has loaded, so the spy counts only loads that the buttons and
    // links set going.
    QSignalSpy starts(view, &QWebEngineView::loadStarted);

    // Nowhere to go yet: both buttons do nothing and say nothing.
    window->Command3->click();
    window->Command4->click();
    // A load that should not happen gives no signal to wait for. The round trip gives a wrongly
    // started one time to show up before the count is read.
    QVERIFY(settle(view));
    QCOMPARE(starts.count(), 0);
    QCOMPARE(view->title(), QStringLiteral("Help Start"));

    QVERIFY(clickLink(view, QStringLiteral("#next")));
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Help Second"), pageLoadMs);
    QVERIFY(clickLink(view, QStringLiteral("#next")));
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Help Third"), pageLoadMs);

    window->Command3->click();
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Help Second"), pageLoadMs);
    window->Command3->click();
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Help Start"), pageLoadMs);
    // The two steps back have added their own loads to the spy; without this the next count could
    // not be 0.
    starts.clear();
    window->Command3->click();  // the oldest page
    QVERIFY(settle(view));
    QCOMPARE(starts.count(), 0);
    // The history now holds Help Start, Help Second and Help Third at indexes 0, 1 and 2, and
    // index 0 is the oldest.
    QCOMPARE(view->history()->currentItemIndex(), 0);

    window->Command4->click();
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Help Second"), pageLoadMs);
    window->Command4->click();
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Help Third"), pageLoadMs);
    starts.clear();
    window->Command4->click();  // the newest page
    QVERIFY(settle(view));
    QCOMPARE(starts.count(), 0);
    QCOMPARE(view->title(), QStringLiteral("Help Third"));
    QVERIFY(m_boxes.boxes.isEmpty());
}

void WebHelpTest::secondOpeningActivatesWithoutNavigating() {
    frmWebHelp* window = openOnStartPage();
    QVERIFY(window != nullptr);
    QWebEngineView* view = window->WebBrowser1;
    QVERIFY(clickLink(view, QStringLiteral("#next")));
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Help Second"), pageLoadMs);

    // The help window is put in the background and also minimized, so showHelp() has to undo both:
    // restore the window and make it active.
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &other);
    window->showMinimized();

    QSignalSpy starts(view, &QWebEngineView::loadStarted);
    // The same pointer must come back: there is one help window at a time, and a second opening
    // reuses it.
    QCOMPARE(frmWebHelp::showHelp(), window);
    QTRY_COMPARE(QApplication::activeWindow(), window);
    QVERIFY(!window->isMinimized());
    QVERIFY(settle(view));
    QCOMPARE(starts.count(), 0);
    QCOMPARE(view->title(), QStringLiteral("Help Second"));
    QCOMPARE(startPageRequests(), 1);
    // Help Start and Help Second. A renewed navigation to the help home would have changed this
    // count or the title above.
    QCOMPARE(view->history()->count(), 2);
}

void WebHelpTest::reopeningStartsFresh() {
    QPointer<frmWebHelp> first = openOnStartPage();
    QVERIFY(first != nullptr);
    QVERIFY(clickLink(first->WebBrowser1, QStringLiteral("#next")));
    QTRY_COMPARE_WITH_TIMEOUT(first->WebBrowser1->title(), QStringLiteral("Help Second"),
                              pageLoadMs);

    first->close();
    // Checked before the wait for the deletion: a closed window must stop counting as the loaded
    // one at once, even while the object still exists. Otherwise a quick reopening would get the
    // dying window.
    QVERIFY(frmWebHelp::instanceIfLoaded() == nullptr);
    QTRY_VERIFY(first.isNull());

    frmWebHelp* second = openOnStartPage();
    QVERIFY(second != nullptr);
    QWebEngineHistory* history = second->WebBrowser1->history();
    // Only the start page: the visit to Help Second belonged to the first window and must not
    // carry over.
    QCOMPARE(history->count(), 1);
    QVERIFY(!history->canGoBack());
    QVERIFY(!history->canGoForward());
    QCOMPARE(startPageRequests(), 2);
}

void WebHelpTest::failedPageShowsOneBox_data() {
    // With viaMakerButton false the failing address is the help home itself and fails at opening.
    // With true the window opens on a working page first and the failure comes from Command2.
    QTest::addColumn<QString>("helpHome");
    QTest::addColumn<QString>("makerHome");
    QTest::addColumn<bool>("viaMakerButton");
    QTest::addColumn<QString>("reported");
    // <closed> is a local port nothing listens on; <help> the working help server.
    QTest::newRow("help home at load") << "http://127.0.0.1:<closed>"
                                       << "<maker>" << false << "http://127.0.0.1:<closed>/";
    QTest::newRow("Varelin Home") << "<help>"
                                  << "http://127.0.0.1:<closed>" << true
                                  << "http://127.0.0.1:<closed>/";
    QTest::newRow("page the server answers 404 for") << "<help>/nothing"
                                                     << "<maker>" << false << "<help>/nothing";
    QTest::newRow("script address refused")
        << "<help>"
        << "javascript:alert(1)" << true << "javascript:alert(1)";
    QTest::newRow("file address refused")
        << "<help>"
        << "file:///etc/hostname" << true << "file:///etc/hostname";
    // A plain path is reported as the file address it stands for, which shows that it was turned
    // into an address before being refused.
    QTest::newRow("host path refused") << "<help>"
                                       << "/etc/hostname" << true << "file:///etc/hostname";
    QTest::newRow("other scheme refused") << "<help>"
                                          << "ftp://127.0.0.1/" << true << "ftp://127.0.0.1/";
    QTest::newRow("missing help page")
        << "foldertrek-help://home/missing.html"
        << "<maker>" << false << "foldertrek-help://home/missing.html";
    // An address without a path is reported with a slash added, here as for the http rows above.
    QTest::newRow("other host of the help scheme")
        << "foldertrek-help://elsewhere"
        << "<maker>" << false << "foldertrek-help://elsewhere/";
}

void WebHelpTest::failedPageShowsOneBox() {
    QFETCH(QString, helpHome);
    QFETCH(QString, makerHome);
    QFETCH(bool, viaMakerButton);
    QFETCH(QString, reported);
    // Asked for once per row, so the address stored and the address expected in the box carry the
    // same port.
    const QString closed = QString::number(closedPort());
    const auto fill = [&](QString text) {
        return text.replace("<closed>", closed)
            .replace("<help>", m_help.address())
            .replace("<maker>", m_maker.address());
    };
    m_settings.setRaw(QStringLiteral("HelpHomeAddress"), fill(helpHome));
    m_settings.setRaw(QStringLiteral("MakerHomeAddress"), fill(makerHome));

    // The rows that fail at opening cannot use openOnStartPage(), which would wait in vain for the
    // title Help Start.
    frmWebHelp* window = viaMakerButton ? openOnStartPage() : frmWebHelp::showHelp();
    QVERIFY(window != nullptr);
    QSignalSpy finished(window->WebBrowser1, &QWebEngineView::loadFinished);
    if (viaMakerButton)
        window->Command2->click();

    QTRY_COMPARE(m_boxes.boxes.size(), 1);
    const MessageBoxes::Box& box = m_boxes.boxes.first();
    QCOMPARE(box.text, "Unable to load the page:\n" + fill(reported) + "\n");
    QCOMPARE(box.title, QStringLiteral("Foldertrek"));
    QCOMPARE(box.icon, MessageBoxes::Icon::None);
    QCOMPARE(box.buttons, MessageBoxes::Buttons::Ok);

    // The window stays open and usable, and the failure is reported once only.
    QTRY_VERIFY(!finished.isEmpty());
    // Gives a second report of the same failure time to arrive before the box count is checked at
    // the end.
    QVERIFY(settle(window->WebBrowser1));
    QCOMPARE(frmWebHelp::instanceIfLoaded(), window);
    QVERIFY(window->isVisible());
    // The button has to read the setting when it is clicked and not keep the value from the
    // opening: in the rows that fail at load, the window was opened with the bad address.
    m_settings.setRaw(QStringLiteral("HelpHomeAddress"), m_help.address());
    window->Command1->click();
    QTRY_COMPARE_WITH_TIMEOUT(window->WebBrowser1->title(), QStringLiteral("Help Start"),
                              pageLoadMs);
    // Still the one box from before: neither a late second report nor the successful load may add
    // another.
    QCOMPARE(m_boxes.boxes.size(), 1);
}

// A web page's link to a file of this computer goes nowhere: the page stays.
void WebHelpTest::aPageCannotLeadToAFile() {
    m_settings.setRaw(QStringLiteral("HelpHomeAddress"), m_help.address() + "/local");
    frmWebHelp* window = frmWebHelp::showHelp();
    QWebEngineView* view = window->WebBrowser1;
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Help Local"), pageLoadMs);
    QVERIFY(clickLink(view, QStringLiteral("#file")));
    // A blocked link gives nothing to wait for, so two round trips to the renderer allow a wrongly
    // permitted navigation to begin before the page is checked.
    QVERIFY(settle(view));
    QVERIFY(settle(view));
    QCOMPARE(view->url().scheme(), QStringLiteral("http"));
    QCOMPARE(view->title(), QStringLiteral("Help Local"));
}

// A help home the window may not load: the box at load, and nothing of it shown.
void WebHelpTest::refusedHelpHomeLoadsNothing_data() {
    QTest::addColumn<QString>("helpHome");
    QTest::addColumn<QString>("reported");
    QTest::newRow("file address") << "file:///etc/hostname"
                                  << "file:///etc/hostname";
    QTest::newRow("host path") << "/etc/hostname"
                               << "file:///etc/hostname";
    QTest::newRow("other scheme") << "ftp://127.0.0.1/"
                                  << "ftp://127.0.0.1/";
}

void WebHelpTest::refusedHelpHomeLoadsNothing() {
    QFETCH(QString, helpHome);
    QFETCH(QString, reported);
    m_settings.setRaw(QStringLiteral("HelpHomeAddress"), helpHome);
    frmWebHelp* window = frmWebHelp::showHelp();
    // Comparing the whole list checks the text and at the same time that there is exactly one box.
    QTRY_COMPARE(m_boxes.texts(), QStringList{"Unable to load the page:\n" + reported + "\n"});
    QVERIFY(settle(window->WebBrowser1));
    QVERIFY(window->WebBrowser1->url().scheme() != QLatin1String("file"));
    // A document may have no body, and reading innerText from null would throw, so the script
    // answers with an empty string in that case.
    QCOMPARE(evaluate(window->WebBrowser1,
                      QStringLiteral("document.body ? document.body.innerText : ''"))
                 .toString(),
             QString());
    QVERIFY(window->isVisible());
}

void WebHelpTest::offlineHelpHomeLoads() {
    // No stored address: the built-in help home, served by the program itself.
    m_settings.clear();
    frmWebHelp* window = frmWebHelp::showHelp();
    QWebEngineView* view = window->WebBrowser1;
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Foldertrek Help"), pageLoadMs);
    QCOMPARE(view->url().scheme(), QStringLiteral("foldertrek-help"));
    QCOMPARE(view->url().host(), QStringLiteral("home"));
    // The shared style sheet arrives too, and relative links lead to the other pages.
    QTRY_COMPARE(evaluate(view, "getComputedStyle(document.querySelector('h1')).color").toString(),
                 QStringLiteral("rgb(29, 63, 143)"));
    // naturalWidth is 0 until the image has been loaded and decoded, so 32 shows that the picture
    // really arrived. It is polled because the title can be set before the images are there.
    QTRY_COMPARE(evaluate(view, "document.querySelector('img.logo').naturalWidth").toInt(), 32);
    // Double quotes around the attribute value, because clickLink() puts the selector between
    // single quotes.
    QVERIFY(clickLink(view, QStringLiteral("ul.contents a[href=\"scanning.html\"]")));
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Scanning a folder - Foldertrek Help"),
                              pageLoadMs);
    window->Command3->click();
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Foldertrek Help"), pageLoadMs);
    QVERIFY(m_boxes.boxes.isEmpty());
    // The help server, whose address init() had stored, was not asked for its start page.
    QCOMPARE(startPageRequests(), 0);
}

void WebHelpTest::helpAddressesMapToPages_data() {
    // An empty resource means that the address leads to no page: resourceFor() refuses it or finds
    // nothing there.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("resource");
    QTest::newRow("home") << "foldertrek-help://home"
                          << ":/help/pages/index.html";
    QTest::newRow("home with slash") << "foldertrek-help://home/"
                                     << ":/help/pages/index.html";
    QTest::newRow("a page") << "foldertrek-help://home/saving.html"
                            << ":/help/pages/saving.html";
    QTest::newRow("style sheet") << "foldertrek-help://home/style.css"
                                 << ":/help/pages/style.css";
    // Only the path chooses the file; "?x=1" and "#top" are left out of it.
    QTest::newRow("query ignored") << "foldertrek-help://home/about.html?x=1#top"
                                   << ":/help/pages/about.html";
    QTest::newRow("missing page") << "foldertrek-help://home/nothing.html"
                                  << "";
    QTest::newRow("climbing out") << "foldertrek-help://home/../icons/webhelp.svg"
                                  << "";
    // %2e is an encoded dot, so this is the climb of the row above in another spelling and must be
    // refused just the same.
    QTest::newRow("encoded climb") << "foldertrek-help://home/%2e%2e/images/varelin-logo.svg"
                                   << "";
    QTest::newRow("folder") << "foldertrek-help://home/."
                            << ":/help/pages/index.html";
    QTest::newRow("other host") << "foldertrek-help://elsewhere/index.html"
                                << "";
    QTest::newRow("other scheme") << "https://home/index.html"
                                  << "";
}

void WebHelpTest::helpAddressesMapToPages() {
    QFETCH(QString, address);
    QFETCH(QString, resource);
    QCOMPARE(HelpSchemeHandler::resourceFor(QUrl(address)), resource);
}

void WebHelpTest::everyHelpPageIsReachableAndItsLinksResolve() {
    QCOMPARE(HelpSchemeHandler::homeAddress(), QStringLiteral("foldertrek-help://home"));
    // The home address ends at the host, without a slash. The walk below relies on this when it
    // joins the address, "/" and a page name.
    QCOMPARE(QUrl(HelpSchemeHandler::homeAddress()).path(), QString());

    QStringList pages;
    // Without the flag for subdirectories the iterator stays in this one folder. section() keeps
    // the part after the last slash, so ":/help/pages/saving.html" is stored as "saving.html".
    QDirIterator files(QStringLiteral(":/help/pages"));
    while (files.hasNext()) {
        const QString file = files.next();
        if (file.endsWith(QLatin1String(".html")))
            pages << file.section('/', -1);
    }
    // A lower bound, so that pages can be added without touching the test while a resource folder
    // that lost most of its pages still fails.
    QVERIFY(pages.size() >= 15);

    // Walk the links from the start page: every page must be reached, every link must resolve.
    const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"]+)\""));
    const QRegularExpression title(QStringLiteral("<title>([^<]+)</title>"));
    QStringList reached{QStringLiteral("index.html")};
    // The list is also the queue: pages found in the loop are appended and visited later, and
    // size() is read anew each round. An index stays valid when the list grows, which an iterator
    // would not.
    for (int i = 0; i < reached.size(); ++i) {
        const QString page = reached.at(i);
        QFile file(QStringLiteral(":/help/pages/") + page);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(page));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(title.match(text).hasMatch(), qPrintable(page));
        const QUrl base(HelpSchemeHandler::homeAddress() + "/" + page);
        for (auto match = link.globalMatch(text); match.hasNext();) {
            const QUrl target = base.resolved(QUrl(match.next().captured(1)));
            QVERIFY2(!HelpSchemeHandler::resourceFor(target).isEmpty(),
                     qPrintable(page + " links to " + target.toString()));
            // path() leaves out query and fragment, so links to several places in one page count
            // as that page. mid(1) drops the leading slash to match the names in pages.
            const QString name = target.path().mid(1);
            // The check for names already reached ends the walk although pages link back to each
            // other. Style sheets and images are checked above but not followed.
            if (name.endsWith(QLatin1String(".html")) && !reached.contains(name))
                reached << name;
        }
    }
    // The folder lists the pages in one order and the walk finds them in another, so both are
    // sorted first. A page that no link leads to is then in pages only, and the comparison fails.
    pages.sort();
    reached.sort();
    QCOMPARE(reached, pages);
}

namespace {

// Only its presence counts: main() goes the child's way whatever the value is.
constexpr char childVariable[] = "FOLDERTREK_TEST_HELP_CHILD";

// The child run of theEngineKeepsOffStandardError: opens the help on its offline home page,
// waits until it has loaded, closes it. Says nothing itself on standard error.
int openHelpOnce() {
    SettingsSandbox settings;
    frmWebHelp* window = frmWebHelp::showHelp();
    // Tells when the window has been deleted after close(). The wait for it lets the engine's page
    // go while the application still exists.
    QPointer<frmWebHelp> guard = window;
    const bool loaded = QTest::qWaitFor(
        [window] { return window->WebBrowser1->title() == QStringLiteral("Foldertrek Help"); },
        pageLoadMs);
    window->close();
    QTest::qWaitFor([&guard] { return guard.isNull(); }, 10000);
    // The parent accepts only 0. A page that never loaded gives 3, so a silent child that showed
    // no help cannot pass as a quiet one.
    return loaded ? 0 : 3;
}

}  // namespace

void WebHelpTest::theEngineKeepsOffStandardError_data() {
    QTest::addColumn<QString>("logVariable");  // FOLDERTREK_WEBENGINE_LOG; "-" for unset
    QTest::addColumn<bool>("engineSpeaks");
    QTest::newRow("by default") << "-" << false;
    QTest::newRow("variable at 0") << "0" << false;
    QTest::newRow("variable at 1") << "1" << true;
}

// The program's standard error carries its own messages only: a run of the help, in a process of
// its own, leaves nothing there unless the variable asks for the engine's diagnostics.
void WebHelpTest::theEngineKeepsOffStandardError() {
    QFETCH(QString, logVariable);
    QFETCH(bool, engineSpeaks);
    // Qt complains on standard error when XDG_RUNTIME_DIR is missing or open to other users. A
    // fresh folder that only its owner can use keeps that complaint out of the output under test.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // Rules from the developer's own environment could switch messages on or off and so decide the
    // result; the same goes for the log variable, which is set again below only if the row asks
    // for it.
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    environment.remove(QStringLiteral("FOLDERTREK_WEBENGINE_LOG"));
    if (logVariable != "-")
        environment.insert(QStringLiteral("FOLDERTREK_WEBENGINE_LOG"), logVariable);
    QProcess child;
    child.setProcessEnvironment(environment);
    // Starts this same program without arguments; the variable set above makes it open the help
    // once and not run the tests.
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    // 90 seconds: the child may wait 30 for the page and 10 for the window's deletion, and the
    // rest is for starting and ending the engine.
    QVERIFY(child.waitForFinished(3 * pageLoadMs));
    const QString output = QString::fromLocal8Bit(child.readAllStandardError());
    // Asked before the exit code, which means nothing after a crash.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, qPrintable(output));
    // Notes on what the offscreen platform cannot do, Qt's and the engine's own (it has no OpenGL
    // at all there, so the engine draws without); a desktop's X server gives neither.
    QStringList lines = output.split('\n', Qt::SkipEmptyParts);
    // The first note is matched by its beginning, because its ending names the missing feature;
    // the second must match the whole line. Anything else stays in the list and fails the quiet
    // rows.
    lines.removeIf([](const QString& line) {
        return line.startsWith(QLatin1String("This plugin does not support")) ||
               line == QLatin1String("No suitable graphics backend found");
    });
    // With the variable at 1 it is enough that the engine's logging category appears somewhere in
    // the unfiltered output. The other rows allow no line at all beyond the two notes.
    if (engineSpeaks)
        QVERIFY2(output.contains(QLatin1String("qt.webenginecontext")), qPrintable(output));
    else
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
}

int main(int argc, char** argv) {
    // Read before the preparation runs, so that the value is the user's own and not something set
    // by the program.
    const bool sandboxOffBeforeStart = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    WebEngineSetup::prepareBeforeApplication();
    QApplication application(argc, argv);
    // Comes after the application object, which the window needs, and before the tests: a child
    // that went on to them would reach the test that starts children and start more of its own.
    if (qEnvironmentVariableIsSet(childVariable))
        return openHelpOnce();
    WebHelpTest test;
    test.m_sandboxOffBeforeStart = sandboxOffBeforeStart;
    return QTest::qExec(&test, argc, argv);
}

#include "test_web_help.moc"
