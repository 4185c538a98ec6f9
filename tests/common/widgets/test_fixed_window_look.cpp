// The room a fixed window's title needs in Qt's own Wayland title bar, which draws minimise,
// maximise and close whatever the window's flags, and centres the title over the whole window.
#include "common/widgets/FixedWindowLook.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QTest>
#include <QWidget>

class FixedWindowLookTest : public QObject {
    Q_OBJECT

private slots:
    void titlesAgainstTheirWindowsDesignWidths_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("designWidth");
        QTest::addColumn<bool>("needsMore");
        QTest::newRow("the file info box") << "File" << 143 << true;
        QTest::newRow("the About box") << "About Foldertrek" << 421 << false;
        QTest::newRow("the drive dialog") << "Drive Information" << 391 << false;
        QTest::newRow("the credits") << "Egg" << 451 << false;
    }
    void titlesAgainstTheirWindowsDesignWidths() {
        QFETCH(QString, title);
        QFETCH(int, designWidth);
        QFETCH(bool, needsMore);
        const QFont font = QApplication::font();
        const int wanted = FixedWindowLook::titleFitWidth(title, font);
        QCOMPARE(wanted > designWidth, needsMore);
        // Centred over the whole window, the title has to clear the three buttons' 77 px on the
        // right of the centre: at least twice that and the title's width, less the 3 px borders.
        QFont drawn(font);
        drawn.setPixelSize(14);
        const qreal titleWidth = QFontMetricsF(drawn).horizontalAdvance(title);
        QVERIFY2(wanted >= 2 * 77 + titleWidth - 6, qPrintable(QString::number(wanted)));
        // ... and no more than the room of a title as wide again.
        QVERIFY2(wanted <= 2 * 77 + 2 * titleWidth, qPrintable(QString::number(wanted)));
    }

    void aLongerTitleNeedsMoreRoom() {
        const QFont font = QApplication::font();
        QVERIFY(FixedWindowLook::titleFitWidth(QStringLiteral("Laufwerksinformationen"), font) >
                FixedWindowLook::titleFitWidth(QStringLiteral("Drive Information"), font));
    }

    void windowsKeepTheirDesignWhereTheSystemDrawsTheTitleBar() {
        // Here (offscreen, as on X11) the title bar is not Qt's: the design size stays.
        QVERIFY(!FixedWindowLook::titleBarDrawnByQt());
        QWidget window;
        window.setWindowTitle(QStringLiteral("File"));
        window.setFixedSize(143, 85);
        QVERIFY(!FixedWindowLook::fitTitle(&window));
        QCOMPARE(window.size(), QSize(143, 85));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        // No X11 window type is given on a platform that is not X11.
        FixedWindowLook::declareToolWindow(&window);
        QVERIFY(!window.testAttribute(Qt::WA_X11NetWmWindowTypeToolBar));
    }
};

QTEST_MAIN(FixedWindowLookTest)
#include "test_fixed_window_look.moc"
