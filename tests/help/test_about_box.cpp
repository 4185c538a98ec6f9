// The About box, its hidden gesture and the credits window.

#include "common/Settings.h"
#include "help/WebEngineSetup.h"
#include "help/frmAbout.h"
#include "help/frmEgg.h"
#include "help/frmWebHelp.h"
#include "platform/desktop/ProgramStarter.h"
#include "support/DrawnInk.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Watches for the credits window while a modal loop runs, notes what it saw and closes it.
class EggWatcher {
public:
    EggWatcher() {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            frmEgg* egg = frmEgg::instanceIfLoaded();
            if (egg == nullptr || !egg->isVisible())
                return;
            ++opened;
            modal = QApplication::activeModalWidget() == egg;
            owner = egg->parentWidget();
            lastLine = egg->Line1[50];
            egg->close();
        });
        m_timer.start(5);
    }
    int opened = 0;
    bool modal = false;
    QWidget* owner = nullptr;
    frmEgg::Line lastLine{-1, -1, -1, -1};

private:
    QTimer m_timer;
};

// While alive, the page opener starts this program for the desktop's opener.
class OpenerProgram : public ProgramStarter {
public:
    explicit OpenerProgram(QString program) : m_program(std::move(program)) {
        ProgramStarter::use(this);
    }
    ~OpenerProgram() override { ProgramStarter::use(nullptr); }
    OpenerProgram(const OpenerProgram&) = delete;
    OpenerProgram& operator=(const OpenerProgram&) = delete;
    [[nodiscard]] QString find(const QString&) const override { return m_program; }

private:
    QString m_program;
};

frmAbout* showAbout() {
    frmAbout* box = frmAbout::load();
    box->show();
    return box;
}

void closeAndWait(QWidget* window) {
    QPointer<QWidget> guard = window;
    if (guard != nullptr)
        guard->close();
    QTRY_VERIFY(guard.isNull());
}

}  // namespace

class AboutBoxTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadSetsTheTexts();
    void nothingOverlapsTheLogo();
    void iconIsTheProgramIcon();
    void showModalWaitsAndUnloads();
    void gestures_data();
    void gestures();
    void eggKeySurvivesReopening();
    void escapeClosesTheBox();
    void makerLink_data();
    void makerLink();

    void creditsWindowLoads();
    void doit_data();
    void doit();
    void figureIsDrawnInPixels();
    void figureFollowsCompletedChangesOnly();
    void product16Wraps_data();
    void product16Wraps();

private:
    SettingsSandbox m_settings;
    MessageBoxRecorder m_boxes;
};

void AboutBoxTest::init() {
    m_settings.clear();
    m_boxes.reset();
    m_boxes.onBox = nullptr;
    frmAbout::eggKey = 0;
}

void AboutBoxTest::cleanup() {
    closeAndWait(frmEgg::instanceIfLoaded());
    closeAndWait(frmAbout::instanceIfLoaded());
}

void AboutBoxTest::loadSetsTheTexts() {
    frmAbout* box = frmAbout::load();
    QCOMPARE(frmAbout::instanceIfLoaded(), box);
    QCOMPARE(frmAbout::load(), box);  // loaded once
    QCOMPARE(box->windowTitle(), QStringLiteral("About Foldertrek"));
    QCOMPARE(box->lblTitle->text(), QStringLiteral("Foldertrek"));
    QCOMPARE(box->lblVersion->text(), QStringLiteral("Version 1.0.22"));
    QCOMPARE(box->lblDescription->text(), QStringLiteral("Main Programmer:\n    R.Ostal"));
    // With nothing stored, the built-in maker's address, shown as its host name.
    QCOMPARE(box->Label1->text(), QUrl(Settings::makerHomeAddress()).host());
    QVERIFY(!box->Label1->text().isEmpty());

    // Fixed tool window, 5730 x 2295 twips, controls at their places (15 twips a pixel).
    QCOMPARE(box->windowType(), Qt::Tool);
    QVERIFY(!(box->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(box->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(box->windowFlags() & Qt::WindowCloseButtonHint);
    // The logo moves right to clear the texts and the box grows by as much (see below).
    const int shift = box->Image1->x() - 160;
    QVERIFY(shift >= 0);
    QCOMPARE(box->minimumSize(), QSize(382 + shift, 153));
    QCOMPARE(box->maximumSize(), QSize(382 + shift, 153));
    QVERIFY(box->isModal());
    QCOMPARE(box->picIcon->geometry(), QRect(16, 16, 36, 36));
    QCOMPARE(box->lblTitle->pos(), QPoint(70, 16));
    QCOMPARE(box->lblTitle->height(), 32);
    QCOMPARE(box->lblVersion->pos(), QPoint(70, 52));
    QCOMPARE(box->lblVersion->height(), 15);
    QCOMPARE(box->lblDescription->pos(), QPoint(70, 75));
    QCOMPARE(box->lblDescription->height(), 46);
    QCOMPARE(box->Label1->geometry(), QRect(0, 128, 153, 33));
    QCOMPARE(box->Image1->geometry(), QRect(160 + shift, 0, 217, 151));

    QCOMPARE(box->lblTitle->font().pointSizeF(), 18.0);
    QCOMPARE(box->Label1->font().pointSizeF(), 13.5);
    QCOMPARE(box->Label1->palette().color(QPalette::WindowText), QColor(255, 0, 255));
    QVERIFY(box->Label1->alignment() & Qt::AlignHCenter);
    QCOMPARE(box->Label1->cursor().shape(), Qt::UpArrowCursor);
    QCOMPARE(box->Image1->pixmap().size(), QSize(434, 303));
    QVERIFY(box->Image1->hasScaledContents());

    // The icon has the focus as the box opens; Tab goes on to the link, the one other control
    // that takes it, and back.
    QCOMPARE(box->picIcon->focusPolicy(), Qt::StrongFocus);
    for (QLabel* label : {box->lblTitle, box->lblVersion, box->lblDescription, box->Image1})
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    box->show();
    QTRY_COMPARE(QApplication::focusWidget(), box->picIcon);
    frmAbout::eggKey = 2;
    QTest::keyClick(box->picIcon, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), box->Label1);
    QCOMPARE(frmAbout::eggKey, 0);  // Tab is a key on the icon like any other
    QTest::keyClick(box->Label1, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), box->picIcon);
}

void AboutBoxTest::nothingOverlapsTheLogo() {
    frmAbout* box = showAbout();
    const QRect logo = box->Image1->geometry();
    for (QLabel* label : {box->lblTitle, box->lblVersion, box->lblDescription, box->Label1}) {
        const QString name = label->text();
        QVERIFY2(!label->geometry().intersects(logo), qPrintable(name));
        const QRect ink = drawnInk(label);
        QVERIFY2(!ink.isEmpty(), qPrintable(name));
        QVERIFY2(ink.right() < logo.left(), qPrintable(name));
        // Each text shows whole: as many lines as it has, inside its label.
        const int lines = int(name.count(QChar(u'\n'))) + 1;
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(name));
        QCOMPARE(label->heightForWidth(label->width()), label->heightForWidth(4000));
        QVERIFY(label->heightForWidth(label->width()) <=
                lines * QFontMetrics(label->font()).lineSpacing() + 2);
    }
    // The logo keeps its size and its margin to the box's right edge; the texts their places.
    QCOMPARE(logo.size(), QSize(217, 151));
    QCOMPARE(box->width() - logo.right() - 1, 382 - 377);
    QCOMPARE(box->lblTitle->pos(), QPoint(70, 16));
    QCOMPARE(box->lblDescription->pos(), QPoint(70, 75));
    QVERIFY(logo.left() >= 160);
}

void AboutBoxTest::iconIsTheProgramIcon() {
    // Without a frame (as here) the box shows the program's own icon.
    QPixmap red(32, 32);
    red.fill(Qt::red);
    const QIcon before = QApplication::windowIcon();
    QApplication::setWindowIcon(QIcon(red));
    frmAbout* box = frmAbout::load();
    QApplication::setWindowIcon(before);
    const QImage shown = box->picIcon->pixmap().toImage();
    QCOMPARE(shown.size(), QSize(32, 32));
    QCOMPARE(shown.pixelColor(5, 5), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(31, 31), QColor(Qt::red));
}

void AboutBoxTest::showModalWaitsAndUnloads() {
    QPointer<frmAbout> seen;
    bool modal = false;
    QTimer closer;
    connect(&closer, &QTimer::timeout, &closer, [&] {
        frmAbout* box = frmAbout::instanceIfLoaded();
        if (box == nullptr || !box->isVisible())
            return;
        seen = box;
        modal = QApplication::activeModalWidget() == box;
        box->close();
    });
    closer.start(5);
    frmAbout::showModal();
    QVERIFY(modal);
    QVERIFY(seen.isNull());  // closing unloaded it
    QVERIFY(frmAbout::instanceIfLoaded() == nullptr);
}

void AboutBoxTest::gestures_data() {
    QTest::addColumn<QList<int>>("keys");    // pressed on the icon in this order
    QTest::addColumn<int>("heldModifiers");  // held while the keys after the first Shift go down
    QTest::addColumn<int>("clickModifiers");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<bool>("eggOpens");
    const int shift = Qt::ShiftModifier;
    const int ctrl = Qt::ControlModifier;
    const int alt = Qt::AltModifier;
    QTest::newRow("plain click") << QList<int>{} << 0 << 0 << "0" << false;
    QTest::newRow("F10 then plain click") << QList<int>{Qt::Key_F10} << 0 << 0 << "0" << false;
    QTest::newRow("F10, then Shift, then Shift-click")
        << QList<int>{Qt::Key_F10, Qt::Key_Shift} << 0 << shift << "1" << false;
    QTest::newRow("Shift held, F10, Shift-click")
        << QList<int>{Qt::Key_Shift, Qt::Key_F10} << shift << shift << "1" << true;
    QTest::newRow("Shift held, F10, Shift+Ctrl-click")
        << QList<int>{Qt::Key_Shift, Qt::Key_F10} << shift << shift + ctrl << "3" << false;
    QTest::newRow("Shift held, F12, Shift-click")
        << QList<int>{Qt::Key_Shift, Qt::Key_F12} << shift << shift << "1" << false;
    QTest::newRow("F10 then Ctrl-click") << QList<int>{Qt::Key_F10} << 0 << ctrl << "2" << false;
    QTest::newRow("F10 then Alt+Shift-click")
        << QList<int>{Qt::Key_F10} << 0 << alt + shift << "5" << false;
    QTest::newRow("Ctrl+Alt-click") << QList<int>{} << 0 << ctrl + alt << "6" << false;
    QTest::newRow("Shift+Ctrl+Alt-click")
        << QList<int>{} << 0 << shift + ctrl + alt << "7" << false;
    QTest::newRow("Shift held, F10, a letter, Shift-click")
        << QList<int>{Qt::Key_Shift, Qt::Key_F10, Qt::Key_A} << shift << shift << "1" << false;
    QTest::newRow("Shift held, F12, F10, Shift-click")
        << QList<int>{Qt::Key_Shift, Qt::Key_F12, Qt::Key_F10} << shift << shift << "1" << true;
}

void AboutBoxTest::gestures() {
    QFETCH(QList<int>, keys);
    QFETCH(int, heldModifiers);
    QFETCH(int, clickModifiers);
    QFETCH(QString, boxText);
    QFETCH(bool, eggOpens);

    frmAbout* box = showAbout();
    for (const int key : keys) {
        if (key == Qt::Key_Shift) {
            QTest::keyPress(box->picIcon, Qt::Key_Shift);
        } else {
            QTest::keyClick(box->picIcon, Qt::Key(key), Qt::KeyboardModifiers(heldModifiers));
        }
    }
    EggWatcher watcher;
    QTest::mouseClick(box->picIcon, Qt::LeftButton, Qt::KeyboardModifiers(clickModifiers));
    QCOMPARE(m_boxes.texts(), QStringList{boxText});
    const MessageBoxes::Box& shown = m_boxes.boxes.first();
    QCOMPARE(shown.title, QStringLiteral("Foldertrek"));
    QCOMPARE(shown.icon, MessageBoxes::Icon::None);
    QCOMPARE(shown.buttons, MessageBoxes::Buttons::Ok);
    QCOMPARE(watcher.opened, eggOpens ? 1 : 0);
    if (eggOpens) {
        QVERIFY(watcher.modal);
        QCOMPARE(watcher.owner, box);  // no frame here: the About box stands in for it
    }
    QVERIFY(frmAbout::instanceIfLoaded() == box);  // back on the About box
}

void AboutBoxTest::eggKeySurvivesReopening() {
    frmAbout* box = showAbout();
    QTest::keyPress(box->picIcon, Qt::Key_Shift);
    QTest::keyClick(box->picIcon, Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(frmAbout::eggKey, qint16(2));
    closeAndWait(box);
    QCOMPARE(frmAbout::eggKey, qint16(2));

    box = showAbout();
    EggWatcher watcher;
    QTest::mouseClick(box->picIcon, Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(watcher.opened, 1);
    QCOMPARE(watcher.lastLine.X1, 0);  // every opening starts collapsed
    QCOMPARE(watcher.lastLine.Y2, 0);
    // Still armed after the credits: a second Shift-click opens them again.
    QTest::mouseClick(box->picIcon, Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(watcher.opened, 2);

    QTest::keyClick(box->picIcon, Qt::Key_F1);  // any other key disarms, and keeps the box
    QCOMPARE(frmAbout::eggKey, qint16(0));
    QVERIFY(box->isVisible());
    closeAndWait(box);
    box = showAbout();
    QCOMPARE(frmAbout::eggKey, qint16(0));
    QTest::mouseClick(box->picIcon, Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(watcher.opened, 2);
    QCOMPARE(m_boxes.texts(), (QStringList{"1", "1", "1"}));
}

void AboutBoxTest::escapeClosesTheBox() {
    QPointer<frmAbout> box = showAbout();
    QTest::keyClick(box->picIcon, Qt::Key_F10);
    QTest::keyClick(box->picIcon, Qt::Key_Escape);
    // A key on the icon like any other (it disarms the gesture), then the box closes and unloads
    // as by its close box.
    QCOMPARE(frmAbout::eggKey, qint16(0));
    QVERIFY(!box->isVisible());
    QTRY_VERIFY(box.isNull());
    QCOMPARE(frmAbout::instanceIfLoaded(), nullptr);
}

void AboutBoxTest::makerLink_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("opener");  // what the desktop's opener does
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("opened");   // empty: nothing handed to the opener
    QTest::addColumn<QString>("boxText");  // empty: no message
    const QString noBrowser = QStringLiteral("Unable to open the page:\nhttps://maker.test");
    QTest::newRow("https") << "https://varelin.example"
                           << "opens"
                           << "varelin.example"
                           << "https://varelin.example"
                           << "";
    QTest::newRow("http with port") << "http://127.0.0.1:8080"
                                    << "opens"
                                    << "127.0.0.1"
                                    << "http://127.0.0.1:8080"
                                    << "";
    QTest::newRow("bare host") << "varelin.example"
                               << "opens"
                               << "varelin.example"
                               << "http://varelin.example"
                               << "";
    // xdg-open's answers when it finds nothing to open the page with.
    QTest::newRow("no browser (3)") << "https://maker.test"
                                    << "fails 3"
                                    << "maker.test"
                                    << "https://maker.test" << noBrowser;
    QTest::newRow("browser refused (4)") << "https://maker.test"
                                         << "fails 4"
                                         << "maker.test"
                                         << "https://maker.test" << noBrowser;
    QTest::newRow("no opener installed") << "https://maker.test"
                                         << "missing"
                                         << "maker.test"
                                         << "" << noBrowser;
    QTest::newRow("local file refused") << "file:///etc/passwd"
                                        << "opens"
                                        << ""
                                        << ""
                                        << "Unable to open the page:\nfile:///etc/passwd";
}

void AboutBoxTest::makerLink() {
    QFETCH(QString, address);
    QFETCH(QString, opener);
    QFETCH(QString, label);
    QFETCH(QString, opened);
    QFETCH(QString, boxText);
    m_settings.setRaw(QStringLiteral("MakerHomeAddress"), address);
    // A stand-in for the desktop's opener notes the address it was given and answers as told.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString record = folder.filePath(QStringLiteral("opened.txt"));
    const QString program = folder.filePath(QStringLiteral("opener"));
    // An opener the box started may still be writing its record when a check fails: the folder
    // goes only once it is done, so that nothing of the test stays behind.
    const auto openerDone = qScopeGuard([&record, &opener, &opened] {
        if (opener != QLatin1String("missing") && !opened.isEmpty())
            QTest::qWaitFor([&record] { return QFile::exists(record); }, 5000);
    });
    if (opener != QLatin1String("missing")) {
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        const QString code = opener.startsWith(QLatin1String("fails ")) ? opener.mid(6) : "0";
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                         .arg(record, code)
                         .toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    const OpenerProgram openerInUse(program);  // "missing": a program that is not there

    frmAbout* box = showAbout();
    QCOMPARE(box->Label1->text(), label);
    // The host name fits its label on one line.
    QVERIFY(box->Label1->fontMetrics().horizontalAdvance(label) <= box->Label1->width());
    QTest::mouseClick(box->Label1, Qt::LeftButton);
    const auto recorded = [&record] {
        QFile file(record);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    if (!opened.isEmpty())
        QTRY_COMPARE(recorded(), opened);
    if (!boxText.isEmpty())
        QTRY_COMPARE(m_boxes.texts(), QStringList{boxText});
    // Whatever the opener was going to say has been said: its process has ended.
    QTRY_VERIFY(QCoreApplication::instance()->findChildren<QProcess*>().isEmpty());
    QCOMPARE(recorded(), opened);
    QCOMPARE(m_boxes.texts(), boxText.isEmpty() ? QStringList{} : QStringList{boxText});
    for (const MessageBoxes::Box& shown : m_boxes.boxes) {
        QCOMPARE(shown.title, QStringLiteral("Foldertrek"));
        QCOMPARE(shown.icon, MessageBoxes::Icon::None);
        QCOMPARE(shown.buttons, MessageBoxes::Buttons::Ok);
    }
    // A click elsewhere, or with another button, opens nothing.
    QFile::remove(record);
    QTest::mouseClick(box->Label1, Qt::RightButton);
    QTest::mouseClick(box->lblTitle, Qt::LeftButton);
    QCOMPARE(QCoreApplication::instance()->findChildren<QProcess*>().size(), 0);
    QVERIFY(!QFile::exists(record));
}

void AboutBoxTest::creditsWindowLoads() {
    frmEgg* egg = frmEgg::load(nullptr);
    QCOMPARE(frmEgg::instanceIfLoaded(), egg);
    QCOMPARE(egg->windowTitle(), QStringLiteral("Egg"));
    QCOMPARE(egg->minimumSize(), QSize(451, 401));
    QCOMPARE(egg->maximumSize(), QSize(451, 401));
    QVERIFY(!(egg->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(egg->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(egg->Label1->text(),
             QStringLiteral("Made by Varelin\nMain Programmer: R.Ostal\nEncryption Tool: "
                            "vlcrypt32.dll\nAlso thanks to: M.Tenhagen                J.Arvola"));
    QCOMPARE(egg->Label1->pos(), QPoint(0, 0));
    QCOMPARE(egg->Label1->size(), egg->frameGeometry().size());
    QVERIFY(egg->Label1->wordWrap());
    QCOMPARE(egg->Label1->font().pointSizeF(), 24.0);
    QCOMPARE(egg->Label1->palette().color(QPalette::WindowText),
             egg->palette().color(QPalette::Highlight));

    QCOMPARE(egg->HScroll1->geometry(), QRect(0, 384, 449, 17));
    QCOMPARE(egg->VScroll1->geometry(), QRect(432, 0, 17, 377));
    for (const auto& [bar, maximum] : {std::pair{egg->HScroll1, 128}, {egg->VScroll1, 113}}) {
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), maximum);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(bar->singleStep(), 1);
        QCOMPARE(bar->pageStep(), 1);
        QVERIFY(!bar->hasTracking());
    }
    for (const frmEgg::Line& line : egg->Line1) {
        QCOMPARE(line.X1, 0);
        QCOMPARE(line.X2, 0);
        QCOMPARE(line.Y1, 0);
        QCOMPARE(line.Y2, 0);
    }

    egg->show();
    QTRY_COMPARE(QApplication::focusWidget(), egg->HScroll1);
    QTest::keyClick(egg->HScroll1, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), egg->VScroll1);
    QTest::keyClick(egg->VScroll1, Qt::Key_Escape);  // closes the credits as their close box does
    QVERIFY(!egg->isVisible());
}

void AboutBoxTest::doit_data() {
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("v");
    QTest::addColumn<int>("lastX");
    QTest::addColumn<int>("lastY2");
    QTest::newRow("both at 0") << 0 << 0 << 0 << 0;
    QTest::newRow("horizontal at its maximum") << 128 << 0 << 6400 << 0;
    QTest::newRow("vertical at its maximum") << 0 << 113 << 0 << 5650;
    QTest::newRow("both at their maximum") << 128 << 113 << 6400 << 5650;
    QTest::newRow("one step each") << 1 << 1 << 50 << 50;
    QTest::newRow("middle") << 64 << 57 << 3200 << 2850;
}

void AboutBoxTest::doit() {
    QFETCH(int, h);
    QFETCH(int, v);
    QFETCH(int, lastX);
    QFETCH(int, lastY2);
    frmEgg* egg = frmEgg::load(nullptr);
    // Setting a bar is a completed change: its change handler runs doit.
    egg->HScroll1->setValue(h);
    egg->VScroll1->setValue(v);
    for (int i = 0; i <= 50; ++i) {
        const frmEgg::Line& line = egg->Line1[i];
        QCOMPARE(line.X1, i * h);
        QCOMPARE(line.X2, i * h);
        QCOMPARE(line.Y1, 0);
        QCOMPARE(line.Y2, i * v);
    }
    QCOMPARE(egg->Line1[50].X1, lastX);
    QCOMPARE(egg->Line1[50].Y2, lastY2);
}

void AboutBoxTest::figureIsDrawnInPixels() {
    frmEgg* egg = frmEgg::load(nullptr);
    egg->show();
    const QColor ink = egg->palette().color(QPalette::WindowText);
    const QColor paper = egg->palette().color(QPalette::Window);
    QVERIFY(ink != paper);

    // Both at their maximum: the last line at 6400 twips (427 px) down to 5650 (377 px), left of
    // the vertical bar (432 px) and above the horizontal bar (384 px).
    egg->HScroll1->setValue(128);
    egg->VScroll1->setValue(113);
    QImage image = egg->grab().toImage();
    for (int y = 330; y <= 375; ++y)
        QCOMPARE(image.pixelColor(427, y), ink);
    for (int y = 379; y < 384; ++y)
        QCOMPARE(image.pixelColor(427, y), paper);
    for (int y = 330; y <= 366; ++y)
        QCOMPARE(image.pixelColor(418, y), ink);  // line 49
    QCOMPARE(image.pixelColor(418, 372), paper);

    // The horizontal bar at 0: every line on the left edge, none further right.
    egg->HScroll1->setValue(0);
    image = egg->grab().toImage();
    for (int y = 330; y <= 375; ++y)
        QCOMPARE(image.pixelColor(0, y), ink);
    QCOMPARE(image.pixelColor(427, 350), paper);
}

void AboutBoxTest::figureFollowsCompletedChangesOnly() {
    frmEgg* egg = frmEgg::load(nullptr);
    egg->show();
    egg->VScroll1->setValue(113);
    // Dragging the thumb moves nothing until it is let go.
    egg->HScroll1->setSliderDown(true);
    egg->HScroll1->setSliderPosition(100);
    QCOMPARE(egg->Line1[50].X1, 0);
    egg->HScroll1->setSliderDown(false);
    QCOMPARE(egg->Line1[50].X1, 5000);
    // Keys are completed changes of one step.
    egg->HScroll1->setFocus();
    QTest::keyClick(egg->HScroll1, Qt::Key_Right);
    QCOMPARE(egg->Line1[50].X1, 5050);
    QTest::keyClick(egg->HScroll1, Qt::Key_PageDown);
    QCOMPARE(egg->Line1[50].X1, 5100);
    QTest::keyClick(egg->HScroll1, Qt::Key_Left);
    QCOMPARE(egg->Line1[50].X1, 5050);
    egg->VScroll1->setFocus();
    QTest::keyClick(egg->VScroll1, Qt::Key_Up);
    QCOMPARE(egg->Line1[50].Y2, 5600);
    QTest::keyClick(egg->VScroll1, Qt::Key_Down);
    QCOMPARE(egg->Line1[50].Y2, 5650);
}

void AboutBoxTest::product16Wraps_data() {
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("product");
    QTest::newRow("zero") << 0 << 113 << 0;
    QTest::newRow("largest of the figure") << 50 << 128 << 6400;
    QTest::newRow("largest that fits") << 181 << 181 << 32761;
    QTest::newRow("just past 32767") << 32767 << 2 << -2;
    QTest::newRow("wraps negative") << 200 << 200 << -25536;
    QTest::newRow("wraps positive") << 300 << 300 << 24464;
    QTest::newRow("a whole turn") << 256 << 256 << 0;
    QTest::newRow("negative factor") << -3 << 7 << -21;
    QTest::newRow("two negatives") << -32768 << -1 << -32768;
}

void AboutBoxTest::product16Wraps() {
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, product);
    QCOMPARE(int(frmEgg::product16(qint16(a), qint16(b))), product);
}

int main(int argc, char** argv) {
    WebEngineSetup::prepareBeforeApplication();
    QApplication application(argc, argv);
    AboutBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_about_box.moc"
