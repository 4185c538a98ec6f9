#include "app/ScanWindows.h"
#include "app/StartUp.h"
#include "app/frmMDI.h"
#include "app/frmSplash.h"
#include "common/Settings.h"
#include "common/Twips.h"
#include "help/WebEngineSetup.h"
#include "help/frmWebHelp.h"
#include "info/frmFile.h"
#include "scan/ReportView.h"
#include "scan/core/FolderScan.h"
#include "scan/frmMain.h"
#include "support/DrawnInk.h"
#include "support/FixtureTree.h"
#include "support/WindowTest.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <QtTest>
#include <algorithm>

namespace {

QStringList menuBarTexts(QMainWindow* window) {
    QStringList texts;
    for (QAction* action : window->menuBar()->actions())
        texts << action->text();
    return texts;
}

int openFolderScanWindows() {
    frmMDI* frame = frmMDI::instance();
    return frame ? static_cast<int>(frame->mdiArea()->subWindowList().size()) : 0;
}

// Folder-scan windows anywhere, in a frame or not.
int folderScanWindowsAnywhere() {
    const QWidgetList widgets = QApplication::allWidgets();
    return static_cast<int>(std::count_if(widgets.begin(), widgets.end(), [](QWidget* widget) {
        return qobject_cast<frmMain*>(widget) != nullptr;
    }));
}

ScanWindows& scanWindows() {
    return frmMDI::instance()->scanWindows();
}

}  // namespace

class StartUpTest : public WindowTest {
    Q_OBJECT

private slots:
    void argumentTextJoinsArgumentsWithSingleBlanks() {
        char program[] = "foldertrek";
        char first[] = "/h";
        char second[] = "x y";
        char* argv[] = {program, first, second};
        QCOMPARE(StartUp::argumentText(1, argv), QString());
        QCOMPARE(StartUp::argumentText(2, argv), QStringLiteral("/h"));
        QCOMPARE(StartUp::argumentText(3, argv), QStringLiteral("/h x y"));
    }

    void helpOnlyModeOpensTheHelpWindowAlone() {
        StartUp::Main(QStringLiteral("/h"));
        QVERIFY(frmWebHelp::instanceIfLoaded() != nullptr);
        QVERIFY(frmWebHelp::instanceIfLoaded()->isVisible());
        QVERIFY(frmSplash::instance() == nullptr);
        QVERIFY(frmMDI::instance() == nullptr);
        QCOMPARE(folderScanWindowsAnywhere(), 0);
        // Start-up in this mode touches no setting.
        QVERIFY(!QFile::exists(Settings::filePath()));
    }

    void otherArgumentTextsStartNormally_data() {
        QTest::addColumn<QString>("argumentText");
        QTest::newRow("upper-case H") << QStringLiteral("/H");
        QTest::newRow("trailing blank") << QStringLiteral("/h ");
        QTest::newRow("other text") << QStringLiteral("x");
        QTest::newRow("none") << QString();
    }
    void otherArgumentTextsStartNormally() {
        QFETCH(QString, argumentText);
        StartUp::Main(argumentText);
        QVERIFY(frmWebHelp::instanceIfLoaded() == nullptr);
        QVERIFY(frmSplash::instance() != nullptr);
        QVERIFY(frmSplash::instance()->isVisible());
        QVERIFY(frmMDI::instance() != nullptr);
        QVERIFY(frmMDI::instance()->isVisible());
        // The splash stands for the frame, so that a compositor centres it over the frame.
        QCOMPARE(frmSplash::instance()->windowHandle()->transientParent(),
                 frmMDI::instance()->windowHandle());
        QCOMPARE(openFolderScanWindows(), 1);
        QVERIFY(scanWindows().primaryIfOpen() != nullptr);
    }

    void splashShowsWordmarkAndVersion() {
        StartUp::Main(QString());
        frmSplash* splash = frmSplash::instance();
        QVERIFY(splash);
        const QString wordmark = splash->Label5->text() + splash->Label1->text() +
                                 splash->Label2->text() + splash->Label3->text() +
                                 splash->Label4->text();
        QCOMPARE(wordmark, QStringLiteral("FolDertrek"));
        QCOMPARE(splash->lblVersion->text(), QStringLiteral("Version 1.0.22"));
        QCOMPARE(splash->lblPlatform->text(), QStringLiteral("Platform"));
        QCOMPARE(splash->lblCompanyProduct->text(), QStringLiteral("Varelin"));
        QCOMPARE(splash->Label5->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(splash->Label3->palette().color(QPalette::WindowText), QColor(255, 255, 0));
        QVERIFY(splash->Label4->font().italic());
        QCOMPARE(splash->size(), Twips::size(7080, 2775));
    }

    void splashWordmarkLettersStandApartEvenly() {
        StartUp::Main(QString());
        frmSplash* splash = frmSplash::instance();
        const QList<QLabel*> letters{splash->Label5, splash->Label1, splash->Label2, splash->Label3,
                                     splash->Label4};
        QList<QRect> inks;
        for (QLabel* letter : letters) {
            const QRect ink = drawnInk(letter);
            QVERIFY2(!ink.isEmpty(), qPrintable(letter->text()));
            // No label cuts its own letters: the ink keeps clear of the label's edges.
            QVERIFY2(ink.left() > letter->x() && ink.right() < letter->geometry().right(),
                     qPrintable(letter->text()));
            inks << ink;
        }
        // The first letter keeps its designed place; the others follow without touching, with
        // even gaps, and the whole wordmark stays inside the splash.
        QVERIFY(qAbs(inks.first().left() - Twips::toPixels(480)) <= 1);
        QList<int> gaps;
        for (int i = 1; i < inks.size(); ++i)
            gaps << inks[i].left() - inks[i - 1].right() - 1;
        const auto [narrowest, widest] = std::minmax_element(gaps.begin(), gaps.end());
        QVERIFY2(*narrowest >= 3, qPrintable(QStringLiteral("gap %1").arg(*narrowest)));
        QVERIFY2(*widest - *narrowest <= 2,
                 qPrintable(QStringLiteral("gaps %1 to %2").arg(*narrowest).arg(*widest)));
        QVERIFY(splash->Frame1->rect().contains(inks.last()));

        // The design stays: fonts, colours, and the last run set lower than the letters.
        for (QLabel* letter : letters.mid(0, 4)) {
            QCOMPARE(letter->font().pointSizeF(), 48.0);
            QVERIFY(letter->font().bold());
            QVERIFY(!letter->font().italic());
            QCOMPARE(letter->y(), Twips::toPixels(720));
        }
        QCOMPARE(splash->Label4->font().pointSizeF(), 36.0);
        QVERIFY(splash->Label4->font().bold());
        QCOMPARE(splash->Label4->y(), Twips::toPixels(960));
        const QList<QColor> colours{QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255),
                                    QColor(255, 255, 0), QColor(0, 0, 0)};
        for (int i = 0; i < letters.size(); ++i)
            QCOMPARE(letters[i]->palette().color(QPalette::WindowText), colours[i]);
    }

    void splashClosesItselfWhenItsTimerFires() {
        StartUp::Main(QString());
        QPointer<frmSplash> splash = frmSplash::instance();
        QVERIFY(splash);
        QCOMPARE(splash->Timer1->interval(), 3000);
        QVERIFY(splash->Timer1->isActive());
        QVERIFY(splash->Timer1->isSingleShot());
        splash->Timer1->setInterval(20);  // the same timer, shortened for the test
        QTRY_VERIFY(splash.isNull());
        // The frame and its window stay.
        QVERIFY(frmMDI::instance() && frmMDI::instance()->isVisible());
        QCOMPARE(openFolderScanWindows(), 1);
    }

    void frameTakesItsSizeAndOpensThePrimaryWindowOnLast() {
        m_sandbox.setRaw("Last", QDir::tempPath().replace('/', '\\').prepend("C:"));
        StartUp::Main(QString());
        frmMDI* frame = frmMDI::instance();
        QCOMPARE(frame->size(), Twips::size(7000, 7500));
        QCOMPARE(frame->windowTitle().left(10), QStringLiteral("Foldertrek"));
        frmMain* primary = scanWindows().primaryIfOpen();
        QVERIFY(primary);
        QCOMPARE(primary->Text1->text(), "C:" + QDir::tempPath().replace('/', '\\'));
        QVERIFY(primary->subWindow()->isMaximized());
        QCOMPARE(frame->mdiArea()->activeSubWindow(), primary->subWindow());
        QVERIFY(m_boxes.boxes.isEmpty());
    }

    // A folder from the command line: the primary window opens on it instead of "Last", with the
    // path check run, and scans it as Enter would, once the event loop turns.
    void commandLineFolderOpensThePrimaryWindowOnItAndScansIt() {
        m_sandbox.setRaw("Last", QStringLiteral("C:\\"));
        FixtureTree tree;
        tree.folder("sub").file("sub/a.txt");
        const QString folder = tree.windowsPath();
        StartUp::Main(QString(), folder);
        QCOMPARE(openFolderScanWindows(), 1);
        frmMain* primary = scanWindows().primaryIfOpen();
        QVERIFY(primary);
        QCOMPARE(primary->Text1->text(), folder);
        QTRY_VERIFY(primary->mnuFileSaveInfo->isEnabled());
        QCOMPARE(primary->TreeView1->model()->rowCount(), 1);
        QCOMPARE(primary->folderScan().counters().folderCount, 1);
        QCOMPARE(primary->folderScan().counters().fileCount, 1);
        QVERIFY(primary->RichTextBox1->bytes().contains((folder + "\\sub\\a.txt").toUtf8()));
        QCOMPARE(primary->caption(), folder);
        QVERIFY(m_boxes.boxes.isEmpty());
        // The setting changes only when the window closes, as for a typed folder.
        QCOMPARE(Settings::last(), QStringLiteral("C:\\"));
        primary->subWindow()->close();
        QTRY_COMPARE(openFolderScanWindows(), 0);
        QCOMPARE(Settings::last(), folder);
    }

    // A folder the path check refuses is not scanned, as Enter would not scan it: no message.
    void aMissingCommandLineFolderIsNotScanned() {
        const QString folder = "C:" + QDir::tempPath().replace('/', '\\') + "\\no such folder";
        StartUp::Main(QString(), folder);
        frmMain* primary = scanWindows().primaryIfOpen();
        QVERIFY(primary);
        QCOMPARE(primary->Text1->text(), folder);
        QVERIFY(settled());  // the path check answers, and the queued scan does nothing
        QVERIFY(!primary->Command1->isEnabled());
        QCOMPARE(primary->TreeView1->model()->rowCount(), 0);
        QVERIFY(m_boxes.boxes.isEmpty());
    }

    void frameShowsTheActiveWindowsMenusOrItsOwnNewAndExit() {
        StartUp::Main(QString());
        frmMDI* frame = frmMDI::instance();
        QCOMPARE(menuBarTexts(frame),
                 (QStringList{"&File", "&View", "&Goto", "&Search", "&About"}));
        scanWindows().primaryIfOpen()->subWindow()->close();
        QTRY_COMPARE(openFolderScanWindows(), 0);
        QVERIFY(scanWindows().primaryIfOpen() == nullptr);
        QTRY_COMPARE(menuBarTexts(frame), (QStringList{"&New", "&Exit"}));
        // The frame's New opens a secondary window, not the primary one.
        frame->mnuNew->trigger();
        QCOMPARE(openFolderScanWindows(), 1);
        QVERIFY(scanWindows().primaryIfOpen() == nullptr);
        QCOMPARE(menuBarTexts(frame),
                 (QStringList{"&File", "&View", "&Goto", "&Search", "&About"}));
    }

    void exitEndsAtOnceWithoutSaving() {
        StartUp::Main(QString());
        ProgramEndRecorder ends;
        scanWindows().primaryIfOpen()->Text1->setText(QStringLiteral("C:\\changed"));
        frmMDI::instance()->mnuExit->trigger();
        QCOMPARE(ends.count(), 1);
        QCOMPARE(m_sandbox.readRaw("Last"), QString());
        QCOMPARE(m_sandbox.readRaw("ShowFileBox"), QString());
    }

    void closingTheFrameClosesEveryWindowAndTheLastOneClosedDecides() {
        StartUp::Main(QString());
        ProgramEndRecorder ends;
        frmMain* first = scanWindows().primaryIfOpen();
        frmMain* second = scanWindows().openSecondary();
        frmMain* third = scanWindows().openSecondary();
        first->Text1->setText(QStringLiteral("C:\\"));
        second->Text1->setText(QStringLiteral("C:\\tmp"));
        third->Text1->setText(QStringLiteral("C:\\usr"));
        frmMDI::instance()->close();
        QCOMPARE(ends.count(), 1);
        QTRY_COMPARE(openFolderScanWindows(), 0);
        QCOMPARE(Settings::last(), QStringLiteral("C:\\usr"));
        QCOMPARE(m_sandbox.readRaw("ShowFileBox"), QStringLiteral("True"));
    }
};

int main(int argc, char** argv) {
    WebEngineSetup::prepareBeforeApplication();
    QApplication application(argc, argv);
    StartUpTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_startup.moc"
