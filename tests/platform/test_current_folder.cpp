#include "common/Settings.h"
#include "platform/CurrentFolder.h"
#include "platform/DriveTable.h"
#include "platform/Failure.h"
#include "platform/WinPath.h"
#include "support/FixtureTree.h"
#include "support/HostFaults.h"
#include "support/TestSupport.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QSettings>
#include <QtTest>

// The program's current drive and folders. D: is a fixture tree:
//   sub/deeper   Mixed   file.txt   tool.sh (mode 755)   link -> sub   loop -> loop   locked
// Y: is removed; every other letter but C: is removed too, so the host's mounts play no part.
class CurrentFolderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void startsAtTheWorkingDirectory();
    void changeFailures_data();
    void changeFailures();
    void changeMovesDriveAndFolder();
    void relativeTextsFollowTheChange();
    void linkIsEnteredByItsOwnName();
    void injectedFaults_data();
    void injectedFaults();
    void folderWithoutPermission();
    void currentDriveThatDisappears();

private:
    void useDrives(const QMap<QChar, QString>& drives);

    SettingsSandbox m_sandbox;
    FixtureTree m_tree;
};

void CurrentFolderTest::initTestCase() {
    QVERIFY(m_tree.isValid());
    m_tree.folder(u"d/sub/deeper"_qs).folder(u"d/Mixed"_qs).file(u"d/file.txt"_qs, 3);
    m_tree.file(u"d/tool.sh"_qs, 10);
    QVERIFY(::chmod(m_tree.hostBytes(u"d/tool.sh"_qs).constData(), 0755) == 0);
    m_tree.symlink(u"d/link"_qs, m_tree.hostPath(u"d/sub"_qs));
    m_tree.symlink(u"d/loop"_qs, m_tree.hostPath(u"d/loop"_qs));
    m_tree.lockFolder(u"d/locked"_qs);
}

void CurrentFolderTest::useDrives(const QMap<QChar, QString>& drives) {
    m_sandbox.clear();
    {
        // One write for the whole section: the sandbox's setRaw syncs the file every time.
        QSettings store(Settings::filePath(), QSettings::IniFormat);
        for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
            if (letter != u'C')
                store.setValue(u"Drives/"_qs + QChar(letter), QString());
        }
        for (auto it = drives.cbegin(); it != drives.cend(); ++it)
            store.setValue(u"Drives/"_qs + it.key(), it.value());
    }
    DriveTable::reload();
    CurrentFolder::reset();
}

void CurrentFolderTest::init() {
    QVERIFY(::chdir("/") == 0);
    useDrives({{u'D', m_tree.hostPath(u"d"_qs)}});
}

void CurrentFolderTest::cleanup() {
    HostFaults::clear();
}

void CurrentFolderTest::cleanupTestCase() {
    QVERIFY(::chdir("/") == 0);
    m_sandbox.clear();
}

void CurrentFolderTest::startsAtTheWorkingDirectory() {
    QCOMPARE(CurrentFolder::drive(), QChar(u'C'));
    QCOMPARE(CurrentFolder::folder(), u"C:\\"_qs);

    // The working directory lies on D: (its root is longer than C:'s).
    QVERIFY(::chdir(m_tree.hostBytes(u"d/sub/deeper"_qs).constData()) == 0);
    CurrentFolder::reset();
    QCOMPARE(CurrentFolder::drive(), QChar(u'D'));
    QCOMPARE(CurrentFolder::folder(), u"D:\\sub\\deeper"_qs);
    QCOMPARE(CurrentFolder::folderOf(u'd'), u"D:\\sub\\deeper"_qs);
    QCOMPARE(CurrentFolder::folderOf(u'C'), u"C:\\"_qs);

    // A change is forgotten by reset.
    CurrentFolder::change(u"C:\\"_qs);
    QCOMPARE(CurrentFolder::drive(), QChar(u'C'));
    CurrentFolder::reset();
    QCOMPARE(CurrentFolder::folder(), u"D:\\sub\\deeper"_qs);

    // No drive holds the working directory once C: is moved away from the host root.
    QVERIFY(::chdir("/") == 0);
    useDrives({{u'C', m_tree.hostPath(u"d/sub"_qs)}});
    QCOMPARE(CurrentFolder::drive(), QChar(u'C'));
    QCOMPARE(CurrentFolder::folder(), u"C:\\"_qs);
}

void CurrentFolderTest::changeFailures_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");

    QTest::newRow("missing folder") << u"D:\\missing"_qs << 76;
    QTest::newRow("missing folder, relative") << u"missing"_qs << 76;
    QTest::newRow("below a missing folder") << u"D:\\missing\\x"_qs << 76;
    QTest::newRow("a file") << u"D:\\file.txt"_qs << 76;
    QTest::newRow("a file anyone may run") << u"D:\\tool.sh"_qs << 76;
    QTest::newRow("below a file") << u"D:\\file.txt\\x"_qs << 76;
    QTest::newRow("link that loops") << u"D:\\loop"_qs << 76;
    QTest::newRow("case differs from the host") << u"D:\\mixed"_qs << 76;
    QTest::newRow("missing drive") << u"Y:\\"_qs << 75;
    QTest::newRow("missing drive, relative") << u"Y:sub"_qs << 75;
    QTest::newRow("empty text") << QString() << 76;
    QTest::newRow("colon in a name") << u"D:\\sub\\a:b"_qs << 76;
    QTest::newRow("name too long") << u"D:\\"_qs + QString(300, u'n') << 76;
    QTest::newRow("path too long for the host")
        << u"D:\\"_qs + QStringList(20, QString(250, u'n')).join(u'\\') << 76;
}

void CurrentFolderTest::changeFailures() {
    QFETCH(QString, text);
    QFETCH(int, number);
    CurrentFolder::change(u"D:\\Mixed"_qs);
    CurrentFolder::change(u"C:\\"_qs);
    try {
        CurrentFolder::change(text);
        QFAIL("the change succeeded");
    } catch (const Failure& failure) {
        QCOMPARE(failure.number(), number);
    }
    // A failed change leaves everything as it was.
    QCOMPARE(CurrentFolder::drive(), QChar(u'C'));
    QCOMPARE(CurrentFolder::folder(), u"C:\\"_qs);
    QCOMPARE(CurrentFolder::folderOf(u'D'), u"D:\\Mixed"_qs);
}

void CurrentFolderTest::changeMovesDriveAndFolder() {
    CurrentFolder::change(u"d:/sub//"_qs);
    QCOMPARE(CurrentFolder::drive(), QChar(u'D'));
    QCOMPARE(CurrentFolder::folder(), u"D:\\sub"_qs);
    QCOMPARE(CurrentFolder::folderOf(u'C'), u"C:\\"_qs);

    // Each drive keeps its own current folder.
    CurrentFolder::change(m_tree.windowsPath());
    QCOMPARE(CurrentFolder::drive(), QChar(u'C'));
    QCOMPARE(CurrentFolder::folder(), m_tree.windowsPath());
    QCOMPARE(CurrentFolder::folderOf(u'D'), u"D:\\sub"_qs);

    // A drive root is a folder like any other.
    CurrentFolder::change(u"D:\\"_qs);
    QCOMPARE(CurrentFolder::folder(), u"D:\\"_qs);
    QCOMPARE(CurrentFolder::folderOf(u'C'), m_tree.windowsPath());
}

void CurrentFolderTest::relativeTextsFollowTheChange() {
    CurrentFolder::change(u"D:\\sub"_qs);
    QCOMPARE(WinPath::resolve(u"deeper"_qs).windowsPath(), u"D:\\sub\\deeper"_qs);
    CurrentFolder::change(u"deeper"_qs);
    QCOMPARE(CurrentFolder::folder(), u"D:\\sub\\deeper"_qs);
    CurrentFolder::change(u".."_qs);
    QCOMPARE(CurrentFolder::folder(), u"D:\\sub"_qs);

    CurrentFolder::change(u"C:\\"_qs);
    QCOMPARE(WinPath::resolve(u"D:deeper"_qs).windowsPath(), u"D:\\sub\\deeper"_qs);
    QCOMPARE(WinPath::resolve(u"D:deeper"_qs).hostPath(), m_tree.hostBytes(u"d/sub/deeper"_qs));
    CurrentFolder::change(u"D:deeper"_qs);
    QCOMPARE(CurrentFolder::folder(), u"D:\\sub\\deeper"_qs);
    CurrentFolder::change(u"\\Mixed"_qs);
    QCOMPARE(CurrentFolder::folder(), u"D:\\Mixed"_qs);
}

void CurrentFolderTest::linkIsEnteredByItsOwnName() {
    CurrentFolder::change(u"D:\\link"_qs);
    QCOMPARE(CurrentFolder::folder(), u"D:\\link"_qs);
    CurrentFolder::change(u"deeper"_qs);
    QCOMPARE(CurrentFolder::folder(), u"D:\\link\\deeper"_qs);
}

void CurrentFolderTest::injectedFaults_data() {
    QTest::addColumn<QString>("faultPath");
    QTest::addColumn<int>("number");

    QTest::newRow("device I/O error") << u"D:\\sub"_qs << 57;
    QTest::newRow("disk not ready") << u"D:\\sub"_qs << 71;
    QTest::newRow("device unavailable") << u"D:\\sub"_qs << 68;
    QTest::newRow("permission denied") << u"D:\\sub"_qs << 70;
    QTest::newRow("set in another spelling") << u"d:/sub/./"_qs << 76;
}

void CurrentFolderTest::injectedFaults() {
    QFETCH(QString, faultPath);
    QFETCH(int, number);
    HostFaults::failFolderChange(faultPath, number);

    for (const QString& text : {u"D:\\sub"_qs, u"d:\\sub\\"_qs, u"D:\\sub\\deeper\\.."_qs}) {
        try {
            CurrentFolder::change(text, HostFaults::entryCheck());
            QFAIL(qPrintable(u"no failure for "_qs + text));
        } catch (const Failure& failure) {
            QCOMPARE(failure.number(), number);
            QCOMPARE(failure.description(), Failure::standardDescription(number));
        }
        QCOMPARE(CurrentFolder::folder(), u"C:\\"_qs);
    }
    // Only that folder fails.
    CurrentFolder::change(u"D:\\sub\\deeper"_qs, HostFaults::entryCheck());
    QCOMPARE(CurrentFolder::folder(), u"D:\\sub\\deeper"_qs);

    HostFaults::clear();
    CurrentFolder::change(u"D:\\sub"_qs, HostFaults::entryCheck());
    QCOMPARE(CurrentFolder::folder(), u"D:\\sub"_qs);
}

void CurrentFolderTest::folderWithoutPermission() {
    if (runningAsRoot())
        QSKIP("permissions do not stop root");
    try {
        CurrentFolder::change(u"D:\\locked"_qs);
        QFAIL("entered a folder without permission");
    } catch (const Failure& failure) {
        QCOMPARE(failure.number(), 76);
    }
}

// The drive that holds the current folder goes: the current folder falls back to C:\ without a
// word, so a text typed next is not resolved against a drive that is not there; the drive's
// folder is forgotten.
void CurrentFolderTest::currentDriveThatDisappears() {
    CurrentFolder::change(u"D:\\sub"_qs);
    m_sandbox.setRaw(u"Drives/D"_qs, QString());
    DriveTable::reload();
    QCOMPARE(CurrentFolder::drive(), QChar(u'C'));
    QCOMPARE(CurrentFolder::folder(), u"C:\\"_qs);
    QCOMPARE(CurrentFolder::targetOf(u"tmp"_qs).windowsPath(), u"C:\\tmp"_qs);
    try {
        CurrentFolder::change(u"D:deeper"_qs);
        QFAIL("changed on a drive that is gone");
    } catch (const Failure& failure) {
        QCOMPARE(failure.number(), 75);
    }
}

QTEST_GUILESS_MAIN(CurrentFolderTest)
#include "test_current_folder.moc"
