// The modal fixed-size windows (the drive dialog, the About box, the credits) minimised by a
// title bar that offers a minimise button anyway: on its own such a window closes as its close
// box closes it, rather than vanish with no taskbar entry while it blocks the program; minimised
// together with the frame it stays, to come back with the frame.
#include "app/frmMDI.h"
#include "help/frmAbout.h"
#include "help/frmEgg.h"
#include "info/frmDrive.h"
#include "scan/frmMain.h"
#include "support/ModalWindow.h"
#include "support/WindowTest.h"

#include <QAction>
#include <QDialog>
#include <QtTest>

class FixedWindowsTest : public WindowTest {
    Q_OBJECT

private slots:
    void minimised_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("withFrame");
        for (const char* window : {"drive dialog", "About box", "credits"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 alone").arg(window)))
                << QString::fromLatin1(window) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1 with the frame").arg(window)))
                << QString::fromLatin1(window) << true;
        }
    }
    void minimised() {
        QFETCH(QString, window);
        QFETCH(bool, withFrame);
        frmMain* scanWindow = openFrame();
        bool closed = false;
        bool stayed = false;
        const auto minimise = [&](QDialog* dialog) {
            const QPointer<QDialog> shown(dialog);
            if (withFrame)
                frame()->setWindowState(Qt::WindowMinimized);
            dialog->setWindowState(Qt::WindowMinimized);
            if (withFrame) {
                QCoreApplication::processEvents();  // runs what the state change queued
                stayed = !shown.isNull() && shown->isVisible();
            } else {
                QTRY_VERIFY(shown.isNull() || !shown->isVisible());
                closed = true;
            }
        };
        bool opened = false;
        if (window == u"drive dialog") {
            opened = withModalWindow<frmDrive>(
                [scanWindow] { scanWindow->mnuViewDriveInfo->trigger(); }, minimise);
        } else if (window == u"About box") {
            opened = withModalWindow<frmAbout>([] { frmAbout::showModal(); }, minimise);
        } else {
            opened = withModalWindow<frmEgg>([] { frmEgg::showModal(nullptr); }, minimise);
        }
        QVERIFY(opened);
        QCOMPARE(closed, !withFrame);
        QCOMPARE(stayed, withFrame);
    }
};

QTEST_MAIN(FixedWindowsTest)
#include "test_fixed_windows.moc"
