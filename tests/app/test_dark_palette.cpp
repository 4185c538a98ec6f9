// Every text of every window on a dark desktop (the colours of qt6ct's Fusion "darker" scheme),
// and on the light default: each text stands out from what it is drawn on by a contrast ratio
// of at least 4.5:1. Colours the forms fix (the path box's white and red, a black caption, a
// magenta link) keep their values or hues; what they are drawn on or with is fixed with them.
// So do the buttons a maximised folder-scan window puts in the frame's menu bar.
#include "app/StartUp.h"
#include "app/frmMDI.h"
#include "app/frmSplash.h"
#include "help/frmAbout.h"
#include "help/frmEgg.h"
#include "info/frmDrive.h"
#include "support/MainWindowFixture.h"
#include "support/ModalWindow.h"
#include "support/WindowTest.h"

#include "app/ScanWindows.h"
#include "info/frmFile.h"
#include "scan/ReportView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleFactory>
#include <QTabBar>
#include <QTreeView>

namespace {

// qt6ct's colors/darker.conf, in the order of its file (QPalette's roles, WindowText first).
QPalette darkerScheme() {
    const QStringList colours{
        "#ffffffff", "#ff424245", "#ff979797", "#ff5e5c5b", "#ff302f2e", "#ff4a4947", "#ffffffff",
        "#ffffffff", "#ffffffff", "#ff3d3d3d", "#ff222020", "#ffe7e4e0", "#ff12608a", "#fff9f9f9",
        "#ff0986d3", "#ffa70b06", "#ff5c5b5a", "#ffffffff", "#ff3f3f36", "#ffffffff", "#80ffffff"};
    QPalette palette;
    for (int role = 0; role < colours.size(); ++role)
        palette.setColor(static_cast<QPalette::ColorRole>(role), QColor(colours.at(role)));
    return palette;
}

double luminance(const QColor& colour) {
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The colour a widget's background is drawn in: its own when it fills it, else that of the
// nearest parent that does (a window always does).
QColor backgroundOf(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
    }
    return {};
}

struct Text {
    QString what;
    QColor ink;
    QColor ground;
    // A pair the desktop's palette makes whole (a chosen item), which the program only uses.
    bool desktopPair = false;
};

// Every text a window shows, with the colour it is drawn in and the colour it is drawn on. The
// four coloured capitals of the splash's wordmark are the program's logotype, which has no
// contrast to keep.
QList<Text> textsOf(QWidget* window) {
    QList<Text> texts;
    const auto named = [window](const QWidget* widget, const QString& text) {
        return QStringLiteral("%1 %2 \"%3\"")
            .arg(window->metaObject()->className(), widget->metaObject()->className(), text);
    };
    QList<const QWidget*> logotype;
    if (auto* splash = qobject_cast<frmSplash*>(window))
        logotype = {splash->Label5, splash->Label1, splash->Label2, splash->Label3};
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || !widget->isEnabled() || logotype.contains(widget))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (!label->text().isEmpty())
                texts << Text{named(label, label->text()),
                              label->palette().color(label->foregroundRole()), backgroundOf(label)};
        } else if (auto* box = qobject_cast<QLineEdit*>(widget)) {
            texts << Text{named(box, box->text()), box->palette().color(QPalette::Text),
                          box->palette().color(QPalette::Base)};
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (!button->text().isEmpty())
                texts << Text{named(button, button->text()),
                              button->palette().color(QPalette::ButtonText),
                              button->palette().color(QPalette::Button)};
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            if (!group->title().isEmpty())
                texts << Text{named(group, group->title()),
                              group->palette().color(QPalette::WindowText), backgroundOf(group)};
        } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            texts << Text{named(tabs, tabs->tabText(0)),
                          tabs->palette().color(QPalette::WindowText), backgroundOf(tabs)};
        } else if (auto* list = qobject_cast<QAbstractItemView*>(widget)) {
            const QPalette colours = list->palette();
            texts << Text{named(list, "items"), colours.color(QPalette::Text),
                          colours.color(QPalette::Base)};
            texts << Text{named(list, "chosen item"), colours.color(QPalette::HighlightedText),
                          colours.color(QPalette::Highlight), true};
        } else if (auto* report = qobject_cast<ReportView*>(widget)) {
            // The results box paints its text and its selection in the palette's pairs.
            const QPalette colours = report->palette();
            texts << Text{named(report, "text"), colours.color(QPalette::Text),
                          colours.color(QPalette::Base)};
            texts << Text{named(report, "selected text"), colours.color(QPalette::HighlightedText),
                          colours.color(QPalette::Highlight), true};
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            texts << Text{named(combo, combo->currentText()),
                          combo->palette().color(QPalette::ButtonText),
                          combo->palette().color(QPalette::Button)};
        }
    }
    return texts;
}

// Every text of the window reads; on the light default, Qt's own pairs are left to Qt.
void verifyContrast(QWidget* window) {
    QFETCH_GLOBAL(bool, dark);
    const QList<Text> texts = textsOf(window);
    QVERIFY2(!texts.isEmpty(), window->metaObject()->className());
    for (const Text& text : texts) {
        if (text.desktopPair && !dark)
            continue;
        const double ratio = contrast(text.ink, text.ground);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2 on %3, %4:1")
                                              .arg(text.what, text.ink.name(), text.ground.name())
                                              .arg(ratio, 0, 'f', 2)));
    }
}

}  // namespace

class DarkPaletteTest : public WindowTest {
    Q_OBJECT

private slots:
    void initTestCase_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << true;
        QTest::newRow("light") << false;
    }
    void init() {
        WindowTest::init();
        QFETCH_GLOBAL(bool, dark);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(dark ? darkerScheme() : QApplication::style()->standardPalette());
    }

    void theFrameTheSplashAndTheFileBox() {
        StartUp::Main(QString());
        verifyContrast(frmSplash::instance());
        frmMain* window = scanWindows().primaryIfOpen();
        QVERIFY(window != nullptr);
        // Before its path check has answered the box is in the desktop's colours, after it in
        // the form's: either reads.
        verifyContrast(window);
        QVERIFY(settled());
        verifyContrast(window);
        QCOMPARE(pathBoxColour(window), white);
        verifyContrast(frmFile::box());
        frmFile::box()->doFile(QStringLiteral("C:\\"), QStringLiteral("C:\\"), QByteArray("/"));
        verifyContrast(frmFile::box());
    }

    // The minimise, restore and close buttons of the maximised window: their glyphs stand out
    // from the buttons' face.
    void theMaximisedWindowsButtons() {
        openFrame();
        QWidget* controls = frame()->menuBar()->cornerWidget(Qt::TopRightCorner);
        QVERIFY(controls != nullptr);
        QTRY_VERIFY(controls->isVisible());
        QCoreApplication::processEvents();  // the corner takes its style once it is there
        const QImage drawn = controls->grab().toImage();
        QHash<QRgb, int> counts;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x)
                ++counts[drawn.pixel(x, y)];
        }
        QRgb face = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > counts.value(face))
                face = it.key();
        }
        int readable = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (contrast(QColor(it.key()), QColor(face)) >= 4.5)
                readable += it.value();
        }
        // Each of the three glyphs has a good few pixels of its own.
        QVERIFY2(readable >= 3 * 8, qPrintable(QStringLiteral("%1 readable pixels on %2")
                                                   .arg(readable)
                                                   .arg(QColor(face).name())));
    }

    void theRedPathBox() {
        frmMain* window = openFrame();
        window->Text1->setText(QStringLiteral("C:\\no such folder here"));
        QVERIFY(settled());
        QCOMPARE(pathBoxColour(window), red);
        verifyContrast(window);
    }

    void theDriveDialog() {
        frmMain* window = openFrame();
        QVERIFY(withModalWindow<frmDrive>([window] { window->mnuViewDriveInfo->trigger(); },
                                          [](frmDrive* dialog) { verifyContrast(dialog); }));
    }

    void theAboutBoxAndTheCredits() {
        openFrame();
        frmAbout* about = frmAbout::load();
        verifyContrast(about);
        frmEgg* egg = frmEgg::load(about);
        verifyContrast(egg);
        egg->close();
        about->close();
    }
};

QTEST_MAIN(DarkPaletteTest)
#include "test_dark_palette.moc"
