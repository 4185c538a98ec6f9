#include "platform/DirectoryListing.h"
#include "platform/DirectoryReader.h"
#include "platform/DriveTable.h"
#include "platform/Failure.h"
#include "platform/FileSystemObject.h"
#include "platform/HostNames.h"
#include "platform/NameOrder.h"
#include "support/FixtureTree.h"
#include "support/HostFaults.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTest>
#include <cerrno>
#include <memory>

namespace {

QStringList names(const DirectoryListing& listing) {
    QStringList result;
    for (const auto& entry : listing.entries) {
        result << (entry.isFolder ? QStringLiteral("[d] ") : QString()) +
                      HostNames::toDisplay(listing.name(entry), entry.nameLength);
    }
    return result;
}

template <typename Items>
QStringList namesOf(const Items& items) {
    QStringList result;
    for (const auto& item : items)
        result << item.Name();
    return result;
}

int failureNumber(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.number();
    }
    return 0;
}

// True when the process's mount table lists a mount at `folder` (false where /proc itself is
// not mounted and the table cannot be read).
bool isMountPoint(const QByteArray& folder) {
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().split(' ');
        if (fields.size() > 4 && fields[4] == folder)
            return true;
    }
    return false;
}

}  // namespace

class FileSystemObjectTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_settings = std::make_unique<SettingsSandbox>(); }
    void cleanup() { HostFaults::clear(); }

    // NTFS order: upper-case forms unit by unit, a shorter name first, then plain units.
    void nameOrder_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("upper-case S before underscore") << "sub"
                                                        << "_x";
        QTest::newRow("case does not decide first") << "A.txt"
                                                    << "b.txt";
        QTest::newRow("equal but for case: upper first") << "README"
                                                         << "readme";
        QTest::newRow("prefix first") << "abc"
                                      << "abcd";
        QTest::newRow("digits before letters") << "9"
                                               << "a";
        QTest::newRow("tilde after letters") << "zeta"
                                             << "~tmp";
        QTest::newRow("A umlaut after Z") << "zeta"
                                          << "Ärger";
        QTest::newRow("a umlaut sorts with A umlaut") << "Ärger"
                                                      << "äs";
        QTest::newRow("sharp s has no single upper-case unit") << "Äx"
                                                               << "ß";
        QTest::newRow("dotless i sorts as I") << "Ia"
                                              << "ıb";
        QTest::newRow("surrogate units before high BMP units") << "\U0001F600"
                                                               << "\uFF21";
    }
    void nameOrder() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QVERIFY(NameOrder::compare(first, second) < 0);
        QVERIFY(NameOrder::compare(second, first) > 0);
        QCOMPARE(NameOrder::compare(first, first), 0);
        const QByteArray a = HostNames::toHost(first);
        const QByteArray b = HostNames::toHost(second);
        QVERIFY(NameOrder::compareHost(a.constData(), a.size(), b.constData(), b.size()) < 0);
        QVERIFY(NameOrder::compareHost(b.constData(), b.size(), a.constData(), a.size()) > 0);
    }

    // A listing sorts folders before files, each in NTFS order, with ASCII names and others
    // mixed (the fast path must agree with the general one).
    void listingSortMixesFastAndGeneralPaths() {
        DirectoryListing listing;
        for (const QString& name :
             {QStringLiteral("b.txt"), QStringLiteral("Ärger"), QStringLiteral("A.txt"),
              QStringLiteral("zeta"), QStringLiteral("a\\b")}) {
            const QByteArray host = HostNames::toHost(name);
            listing.add(host.constData(), host.size(), false);
        }
        listing.add("_x", 2, true);
        listing.add("sub", 3, true);
        NameOrder::sort(listing);
        QCOMPARE(listing.folderCount, 2u);
        // The backslash shows as its stand-in U+F75C, which sorts after every ASCII character.
        const QString standIn = QStringLiteral("a") + QChar(HostNames::BackslashStandIn) + 'b';
        QCOMPARE(names(listing),
                 (QStringList{"[d] sub", "[d] _x", "A.txt", standIn, "b.txt", "zeta", "Ärger"}));
    }

    // Entries come with their kind from the directory itself: links are files, never followed.
    void readerKinds() {
        FixtureTree fixture;
        fixture.folder("top/sub")
            .file("top/plain.txt")
            .symlink("top/toSub", "sub")
            .symlink("top/dangling", "nowhere")
            .symlink("top/loop", ".");
        DirectoryReader reader;
        const int fd = DirectoryReader::openFolder(fixture.hostBytes("top"));
        QVERIFY(fd >= 0);
        DirectoryListing listing;
        QCOMPARE(reader.read(fd, listing), 0);
        NameOrder::sort(listing);
        QCOMPARE(names(listing),
                 (QStringList{"[d] sub", "dangling", "loop", "plain.txt", "toSub"}));
        QVERIFY(!DirectoryReader::isPseudoFileSystem(fd));
        const int throughLink = DirectoryReader::openChild(fd, "toSub");
        QVERIFY2(throughLink == -ELOOP || throughLink == -ENOTDIR,
                 qPrintable(QString::number(throughLink)));
        QCOMPARE(DirectoryReader::openChild(fd, "plain.txt"), -ENOTDIR);
        QCOMPARE(DirectoryReader::openChild(fd, "gone"), -ENOENT);
        DirectoryReader::close(fd);
    }

    // A folder too big for one 64 KiB read comes back whole.
    void readerManyEntries() {
        FixtureTree fixture;
        fixture.folder("big");
        const QByteArray longName(200, 'n');
        for (int i = 0; i < 1500; ++i)
            fixture.rawFile("big", longName + QByteArray::number(i));
        DirectoryReader reader;
        const int fd = DirectoryReader::openFolder(fixture.hostBytes("big"));
        DirectoryListing listing;
        QCOMPARE(reader.read(fd, listing), 0);
        DirectoryReader::close(fd);
        QCOMPARE(listing.entries.size(), std::size_t(1500));
    }

    // The tests' readers fail the folder a fault names, and read every other one (and that one
    // once the fault is gone) as the host's do.
    void readerInjectedFault() {
        FixtureTree fixture;
        fixture.file("f/a.txt").file("other/b.txt");
        HostFaults::failFolderListing(fixture.windowsPath("f"), EIO);
        const std::unique_ptr<DirectoryReader> reader = HostFaults::readers().make();
        DirectoryListing listing;
        const int fd = DirectoryReader::openFolder(fixture.hostBytes("f"));
        QCOMPARE(reader->read(fd, listing), EIO);
        QVERIFY(listing.entries.empty());
        DirectoryReader::close(fd);
        const int other = DirectoryReader::openFolder(fixture.hostBytes("other"));
        QCOMPARE(reader->read(other, listing), 0);
        QCOMPARE(listing.entries.size(), std::size_t(1));
        DirectoryReader::close(other);
        HostFaults::clear();
        const int again = DirectoryReader::openFolder(fixture.hostBytes("f"));
        QCOMPARE(HostFaults::readers().make()->read(again, listing), 0);
        DirectoryReader::close(again);
    }

    // The kernel's own folders, where they are mounted: in a build root /proc or /sys may be an
    // empty folder of the root file system, which is no pseudo file system.
    void pseudoFileSystems_data() {
        QTest::addColumn<QByteArray>("folder");
        QTest::newRow("/proc") << QByteArray("/proc");
        QTest::newRow("/sys") << QByteArray("/sys");
    }
    void pseudoFileSystems() {
        QFETCH(QByteArray, folder);
        if (!isMountPoint(folder))
            QSKIP(qPrintable("nothing is mounted at " + folder + " here"));
        const int descriptor = DirectoryReader::openFolder(folder.constData());
        QVERIFY(descriptor >= 0);
        QVERIFY(DirectoryReader::isPseudoFileSystem(descriptor));
        DirectoryReader::close(descriptor);
    }

    void pseudoFileSystemTypes() {
        QVERIFY(DirectoryReader::isPseudoFileSystemType(0x9fa0));       // proc
        QVERIFY(DirectoryReader::isPseudoFileSystemType(0x62656572));   // sysfs
        QVERIFY(DirectoryReader::isPseudoFileSystemType(0x63677270));   // cgroup2
        QVERIFY(!DirectoryReader::isPseudoFileSystemType(0xEF53));      // ext4
        QVERIFY(!DirectoryReader::isPseudoFileSystemType(0x01021994));  // tmpfs
    }

    void getFolderGivesCanonicalItems() {
        FixtureTree fixture;
        fixture.folder("top/sub")
            .folder("top/_x")
            .file("top/b.txt")
            .file("top/A.txt")
            .symlink("top/link", "sub");
        const FileSystemObject fso;
        const FileSystemFolder top = fso.GetFolder(fixture.windowsPath("top") + "\\.\\sub\\..\\");
        QCOMPARE(top.Path(), fixture.windowsPath("top"));
        QCOMPARE(top.Name(), QStringLiteral("top"));
        const auto subFolders = top.SubFolders();
        QCOMPARE(subFolders.Count(), 2);
        QCOMPARE(namesOf(subFolders), (QStringList{"sub", "_x"}));
        QCOMPARE(subFolders.at(0).Path(), fixture.windowsPath("top/sub"));
        // The files follow the folders, in the same order; a link is a file.
        DirectoryListing listing;
        top.list(listing);
        QStringList files;
        for (std::size_t i = listing.folderCount; i < listing.entries.size(); ++i)
            files << QString::fromUtf8(listing.name(listing.entries[i]));
        QCOMPARE(files, (QStringList{"A.txt", "b.txt", "link"}));
    }

    void getFolderOfADriveRoot() {
        FixtureTree fixture;
        fixture.folder("d/inside");
        m_settings->setRaw(QStringLiteral("Drives/D"), fixture.hostPath("d"));
        DriveTable::reload();
        const FileSystemObject fso;
        const FileSystemFolder root = fso.GetFolder(QStringLiteral("d:"));
        QCOMPARE(root.Path(), QStringLiteral("D:\\"));
        QVERIFY(root.IsRootFolder());
        QCOMPARE(root.Name(), QString());
        QCOMPARE(root.SubFolders().at(0).Path(), QStringLiteral("D:\\inside"));
        m_settings->clear();
    }

    void getFolderFailures_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<int>("number");
        QTest::newRow("missing") << "nope" << int(ErrorNumber::PathNotFound);
        QTest::newRow("below a missing folder") << "nope/deeper" << int(ErrorNumber::PathNotFound);
        QTest::newRow("a file") << "file.txt" << int(ErrorNumber::PathNotFound);
        QTest::newRow("below a file") << "file.txt/x" << int(ErrorNumber::PathNotFound);
        QTest::newRow("a link to a folder is followed when named") << "link" << 0;
    }
    void getFolderFailures() {
        QFETCH(QString, relative);
        QFETCH(int, number);
        FixtureTree fixture;
        fixture.file("file.txt").folder("real").symlink("link", "real");
        const FileSystemObject fso;
        QCOMPARE(failureNumber([&] { (void)fso.GetFolder(fixture.windowsPath(relative)); }),
                 number);
    }

    void getFolderOnAMissingDrive() {
        m_settings->setRaw(QStringLiteral("Drives/Q"), QString());
        DriveTable::reload();
        const FileSystemObject fso;
        QCOMPARE(failureNumber([&] { (void)fso.GetFolder(QStringLiteral("Q:\\")); }),
                 int(ErrorNumber::PathFileAccessError));
        m_settings->clear();
    }

    void collectionsOfAnUnreadableFolder() {
        FixtureTree fixture;
        fixture.file("f/a.txt");
        HostFaults::failFolderListing(fixture.windowsPath("f"), EACCES);
        const FileSystemObject fso(HostFaults::readers());
        const FileSystemFolder folder = fso.GetFolder(fixture.windowsPath("f"));
        DirectoryListing listing;
        QCOMPARE(failureNumber([&] { folder.list(listing); }), int(ErrorNumber::PermissionDenied));
        QCOMPARE(failureNumber([&] { (void)folder.SubFolders(); }),
                 int(ErrorNumber::PermissionDenied));
    }

private:
    std::unique_ptr<SettingsSandbox> m_settings;
};

QTEST_GUILESS_MAIN(FileSystemObjectTest)
#include "test_file_system_object.moc"
