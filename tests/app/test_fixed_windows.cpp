// The fixed-size windows (the file info box, the drive dialog, the About box, the credits) under a
// title bar that offers minimise and maximise anyway, as Qt's Wayland title bar does: maximised
// or made full screen, a window goes back to its design; minimised on its own, it closes as its
// close box closes it, rather than vanish with no taskbar entry (a modal one blocking the
// program); minimised together with the frame, it stays, to come back with the frame.
#include "app/frmMDI.h"
#include "help/frmAbout.h"
#include "help/frmEgg.h"
#include "info/frmDrive.h"
#include "info/frmFile.h"
#include "scan/frmMain.h"
#include "support/ModalWindow.h"
#include "support/WindowTest.h"

#include <QAction>
#include <QtTest>
#include <functional>

namespace {

enum class Change { MinimisedAlone, MinimisedWithFrame, Maximised, FullScreen };

}  // namespace

Q_DECLARE_METATYPE(Change)

class FixedWindowsTest : public WindowTest {
    Q_OBJECT

private slots:
    void aStateTheWindowHasNot_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<Change>("change");
        const QList<QPair<const char*, Change>> changes{
            {"minimised alone", Change::MinimisedAlone},
            {"minimised with the frame", Change::MinimisedWithFrame},
            {"maximised", Change::Maximised},
            {"full screen", Change::FullScreen}};
        for (const char* window : {"file info box", "drive dialog", "About box", "credits"}) {
            for (const auto& [name, change] : changes)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(window, name)))
                    << QString::fromLatin1(window) << change;
        }
    }
    void aStateTheWindowHasNot() {
        QFETCH(QString, window);
        QFETCH(Change, change);
        frmMain* scanWindow = openFrame();
        bool checked = false;
        const auto apply = [&](QWidget* shown) {
            const QPointer<QWidget> guard(shown);
            const QSize design = shown->size();
            switch (change) {
                case Change::MinimisedAlone:
                    shown->setWindowState(Qt::WindowMinimized);
                    QTRY_VERIFY(guard.isNull() || !guard->isVisible());
                    break;
                case Change::MinimisedWithFrame:
                    frame()->setWindowState(Qt::WindowMinimized);
                    shown->setWindowState(Qt::WindowMinimized);
                    QCoreApplication::processEvents();  // runs what the state change queued
                    QVERIFY(!guard.isNull() && guard->isVisible());
                    break;
                case Change::Maximised:
                case Change::FullScreen:
                    shown->setWindowState(change == Change::Maximised ? Qt::WindowMaximized
                                                                      : Qt::WindowFullScreen);
                    QTRY_COMPARE(shown->windowState(), Qt::WindowNoState);
                    QVERIFY(shown->isVisible());
                    QCOMPARE(shown->size(), design);
                    break;
            }
            checked = true;
        };
        if (window == u"file info box") {
            frmFile::showBesideFrame();
            apply(frmFile::box());
        } else if (window == u"drive dialog") {
            QVERIFY(withModalWindow<frmDrive>(
                [scanWindow] { scanWindow->mnuViewDriveInfo->trigger(); }, apply));
        } else if (window == u"About box") {
            QVERIFY(withModalWindow<frmAbout>([] { frmAbout::showModal(); }, apply));
        } else {
            QVERIFY(withModalWindow<frmEgg>([] { frmEgg::showModal(nullptr); }, apply));
        }
        QVERIFY(checked);
    }
};

QTEST_MAIN(FixedWindowsTest)
#include "test_fixed_windows.moc"
