// Saving a file: what may be replaced, what is kept of a replaced file, how links are followed,
// and the sentence a user gets for each failure. Every refusal must leave the folder exactly as
// it was: the target untouched and no temporary file behind.
#include "SaveTargets.h"
#include "platform/DriveTable.h"
#include "scan/core/SafeFileWriter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <utility>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cerrno>

using namespace SaveTargets;

class SafeFileWriterTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { DriveTable::reload(); }

    void writesANewFileAndReplacesAnOldOne() {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("results.txt"));
        QCOMPARE(SafeFileWriter::write(windowsPathOf(target), "first"), QString());
        QCOMPARE(contentOf(target), QByteArray("first"));
        QCOMPARE(lstatOf(target).st_mode & 0777, mode_t(0666 & ~currentUmask()));
        QVERIFY(::chmod(host(target).constData(), 0600) == 0);
        QCOMPARE(SafeFileWriter::write(windowsPathOf(target), "second\n"), QString());
        QCOMPARE(contentOf(target), QByteArray("second\n"));
        QCOMPARE(lstatOf(target).st_mode & 07777, mode_t(0600));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("results.txt")});
        // A host path is taken as well (a file no drive holds comes this way).
        QCOMPARE(SafeFileWriter::write(target, "third"), QString());
        QCOMPARE(contentOf(target), QByteArray("third"));
    }

    // Targets that are not replaced, each with its sentence; nothing in the folder changes.
    void refusedTargets_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("target");  // relative; a trailing "\" is kept
        QTest::addColumn<QString>("cause");
        QTest::newRow("folder does not exist")
            << ""
            << "missing\\r.txt"
            << "The path was not found: the folder does not exist.";
        QTest::newRow("a file in the folder's place")
            << "file"
            << "file\\r.txt"
            << "The path was not found: the folder does not exist.";
        QTest::newRow("trailing separator, nothing there")
            << ""
            << "gone\\"
            << "The path was not found: the folder does not exist.";
        QTest::newRow("folder") << "folder"
                                << "folder"
                                << "It is a folder, not a file.";
        QTest::newRow("named pipe") << "fifo"
                                    << "fifo"
                                    << "It is a named pipe (FIFO), not a file.";
        QTest::newRow("socket") << "socket"
                                << "socket"
                                << "It is a socket, not a file.";
        QTest::newRow("character device (root)") << "device"
                                                 << "device"
                                                 << "It is a device, not a file.";
        QTest::newRow("read-only 0444") << "readonly"
                                        << "readonly"
                                        << "The file is read-only.";
        QTest::newRow("read-only 0500") << "ownerreadonly"
                                        << "ownerreadonly"
                                        << "The file is read-only.";
        QTest::newRow("link to a named pipe") << "linktofifo"
                                              << "linktofifo"
                                              << "It is a named pipe (FIFO), not a file.";
        QTest::newRow("link to a folder") << "linktofolder"
                                          << "linktofolder"
                                          << "It is a folder, not a file.";
        QTest::newRow("link to a read-only file") << "linktoreadonly"
                                                  << "linktoreadonly"
                                                  << "The file is read-only.";
        QTest::newRow("link loop") << "loop"
                                   << "loop"
                                   << "The path leads through too many links.";
        QTest::newRow("name too long")
            << "" << QString(300, u'n') << "The file name or the path is too long.";
    }
    void refusedTargets() {
        QFETCH(QString, setup);
        QFETCH(QString, target);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        const QByteArray base = host(dir.path());
        if (setup == "file")
            writeFile(dir.filePath("file"), "old");
        if (setup == "folder" || setup == "linktofolder")
            QVERIFY(QDir(dir.path()).mkdir("folder"));
        if (setup == "fifo" || setup == "linktofifo")
            QVERIFY(::mkfifo(base + "/fifo", 0644) == 0);
        if (setup == "socket")
            QVERIFY(makeSocket(dir.filePath("socket")));
        if (setup == "device") {
            if (!runningAsRoot())
                QSKIP("making a device node needs root");
            QVERIFY(::mknod(base + "/device", S_IFCHR | 0666, makedev(1, 7)) == 0);
        }
        if (setup == "readonly" || setup == "linktoreadonly") {
            writeFile(dir.filePath("readonly"), "old");
            QVERIFY(::chmod(base + "/readonly", 0444) == 0);
        }
        if (setup == "ownerreadonly") {
            writeFile(dir.filePath("ownerreadonly"), "old");
            QVERIFY(::chmod(base + "/ownerreadonly", 0500) == 0);
        }
        if (setup.startsWith("linkto"))
            QVERIFY(::symlink(setup.mid(6).toLatin1(), base + '/' + setup.toLatin1()) == 0);
        if (setup == "loop") {
            QVERIFY(::symlink("loop2", base + "/loop") == 0);
            QVERIFY(::symlink("loop", base + "/loop2") == 0);
        }

        const QStringList before = snapshot(dir.path());
        QString fileName = windowsPathOf(dir.path()) + u'\\' + target;
        QCOMPARE(SafeFileWriter::write(fileName, "new content"), expectedFailure(fileName, cause));
        QCOMPARE(snapshot(dir.path()), before);
    }

    // Texts that name no file on any drive.
    void textsThatNameNoFile_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("cause");
        QTest::newRow("drive that does not exist") << "Q:\\out\\r.txt"
                                                   << "The drive does not exist.";
        QTest::newRow("colon inside a name") << "C:\\tmp\\a:b.txt"
                                             << "The file name is not valid.";
    }
    void textsThatNameNoFile() {
        QFETCH(QString, fileName);
        QFETCH(QString, cause);
        QCOMPARE(SafeFileWriter::write(fileName, "x"), expectedFailure(fileName, cause));
    }

    // A folder where no file can be made, even by root: the kernel's /proc.
    void folderThatTakesNoFiles() {
        if (!QFileInfo(QStringLiteral("/proc/self")).exists())
            QSKIP("no /proc here");
        const QString message = SafeFileWriter::write(QStringLiteral("C:\\proc\\results.txt"), "x");
        QVERIFY2(message.startsWith(
                     QStringLiteral("The file \"C:\\proc\\results.txt\" could not be written.\n")),
                 qPrintable(message));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/results.txt")));
    }

    void noFileName() {
        QCOMPARE(SafeFileWriter::write(QString(), "x"), QStringLiteral("No file name was given."));
    }

    // A replaced file keeps its owner, group and mode, also when root saves over another user's
    // file; a set-id bit stays with its owner.
    void replacedFileKeepsOwnerGroupAndMode_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("0640") << 0640;
        QTest::newRow("0602") << 0602;
        QTest::newRow("set-group-id 02664") << 02664;
    }
    void replacedFileKeepsOwnerGroupAndMode() {
        QFETCH(int, mode);
        if (!runningAsRoot())
            QSKIP("giving a file to another user needs root");
        QTemporaryDir dir;
        const QString target = dir.filePath("theirs.txt");
        writeFile(target, "old");
        QVERIFY(::chown(host(target).constData(), otherUser, otherGroup) == 0);
        QVERIFY(::chmod(host(target).constData(), mode_t(mode)) == 0);
        QCOMPARE(SafeFileWriter::write(windowsPathOf(target), "new"), QString());
        const struct stat after = lstatOf(target);
        QCOMPARE(contentOf(target), QByteArray("new"));
        QCOMPARE(after.st_uid, otherUser);
        QCOMPARE(after.st_gid, otherGroup);
        QCOMPARE(after.st_mode & 07777, mode_t(mode));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("theirs.txt")});
    }

    // A link is followed when the user made it, or when it stands in a folder of the user's
    // alone; another user's link in a folder that user owns, or that others may write to (as
    // /tmp), is not: root saving there would replace whatever file that user chose.
    void linksAreFollowedOnlyWhereTheirMakerCannotChooseTheTarget_data() {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("folderIsOthers");
        QTest::addColumn<bool>("linkIsOthers");
        QTest::addColumn<QString>("through");  // the link as the last name or as a folder
        QTest::addColumn<bool>("followed");
        QTest::newRow("another user's link in a sticky shared folder")
            << 01777 << false << true << "last" << false;
        QTest::newRow("another user's link to a folder in a sticky shared folder")
            << 01777 << false << true << "folder" << false;
        QTest::newRow("own link in a sticky shared folder")
            << 01777 << false << false << "last" << true;
        QTest::newRow("folder owner's link in a sticky shared folder")
            << 01777 << true << true << "last" << false;
        QTest::newRow("another user's link in a shared folder without sticky bit")
            << 0777 << false << true << "last" << false;
        QTest::newRow("another user's link in a folder its group may write to")
            << 01775 << false << true << "last" << false;
        QTest::newRow("another user's link in that user's own folder")
            << 0755 << true << true << "last" << false;
        QTest::newRow("another user's link to a folder in that user's own folder")
            << 0755 << true << true << "folder" << false;
        QTest::newRow("own link in another user's folder")
            << 0755 << true << false << "last" << true;
        QTest::newRow("another user's link in the user's own folder")
            << 0755 << false << true << "last" << true;
        QTest::newRow("own link in the user's own folder")
            << 0755 << false << false << "last" << true;
    }
    void linksAreFollowedOnlyWhereTheirMakerCannotChooseTheTarget() {
        QFETCH(int, folderMode);
        QFETCH(bool, folderIsOthers);
        QFETCH(bool, linkIsOthers);
        QFETCH(QString, through);
        QFETCH(bool, followed);
        if ((folderIsOthers || linkIsOthers) && !runningAsRoot())
            QSKIP("links and folders of another user need root to make");
        QTemporaryDir dir;
        const QByteArray base = host(dir.path());
        QVERIFY(::mkdir(base + "/shared", 0755) == 0 && ::chmod(base + "/shared", folderMode) == 0);
        if (folderIsOthers)
            QVERIFY(::chown(base + "/shared", otherUser, otherGroup) == 0);
        QVERIFY(::mkdir(base + "/private", 0700) == 0);
        writeFile(dir.filePath("private/precious"), "root's own");
        const bool asFolder = through == "folder";
        QVERIFY(::symlink(asFolder ? base + "/private" : base + "/private/precious",
                          base + "/shared/planted") == 0);
        if (linkIsOthers)
            QVERIFY(::lchown(base + "/shared/planted", otherUser, otherGroup) == 0);

        const QStringList before = snapshot(dir.path());
        const QString fileName = windowsPathOf(dir.filePath("shared/planted")) +
                                 (asFolder ? QStringLiteral("\\precious") : QString());
        const QString message = SafeFileWriter::write(fileName, "replaced");
        if (followed) {
            QCOMPARE(message, QString());
            QCOMPARE(contentOf(dir.filePath("private/precious")), QByteArray("replaced"));
            QVERIFY(S_ISLNK(lstatOf(dir.filePath("shared/planted")).st_mode));
            QCOMPARE(QDir(dir.filePath("shared"))
                         .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot |
                                    QDir::Hidden),
                     QStringList{"planted"});
        } else {
            QCOMPARE(message, expectedFailure(fileName,
                                              "It is a link that another user made in a folder "
                                              "that is not yours alone, and such links are not "
                                              "followed."));
            QCOMPARE(snapshot(dir.path()), before);
        }
    }

    // In a sticky, world-writable folder root is held to the rule that holds everyone else: a
    // file of another user there is not replaced.
    void anotherUsersFileInAStickySharedFolder() {
        if (!runningAsRoot())
            QSKIP("a file of another user needs root to make");
        QTemporaryDir dir;
        const QByteArray base = host(dir.path());
        QVERIFY(::mkdir(base + "/shared", 0755) == 0 && ::chmod(base + "/shared", 01777) == 0);
        writeFile(dir.filePath("shared/theirs"), "theirs");
        QVERIFY(::chmod(base + "/shared/theirs", 0666) == 0);
        QVERIFY(::chown(base + "/shared/theirs", otherUser, otherGroup) == 0);
        const QStringList before = snapshot(dir.path());
        const QString fileName = windowsPathOf(dir.filePath("shared/theirs"));
        QCOMPARE(SafeFileWriter::write(fileName, "mine"),
                 expectedFailure(fileName, "Access is denied."));
        QCOMPARE(snapshot(dir.path()), before);
    }

    // The host's own refusals for a user who may not write: a folder of someone else's and a
    // file of someone else's that is writable only by its owner.
    void accessDenied_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("new file in a folder the user may not write") << "closed/new.txt";
        QTest::newRow("file writable only by its owner") << "open/owners.txt";
    }
    void accessDenied() {
        QFETCH(QString, target);
        const bool othersFile = target.startsWith("open/");
        if (othersFile && !runningAsRoot())
            QSKIP("a file of another user needs root to make");
        QTemporaryDir dir;
        const QByteArray base = host(dir.path());
        QVERIFY(::chmod(base, 0755) == 0);
        // Root drops to another user for the save; anyone else meets a folder closed to them.
        QVERIFY(::mkdir(base + "/closed", 0755) == 0);
        if (!runningAsRoot())
            QVERIFY(::chmod(base + "/closed", 0555) == 0);
        if (othersFile) {
            QVERIFY(::mkdir(base + "/open", 0777) == 0 && ::chmod(base + "/open", 0777) == 0);
            writeFile(dir.filePath("open/owners.txt"), "old");
            QVERIFY(::chmod(base + "/open/owners.txt", 0644) == 0);
        }
        const QStringList before = snapshot(dir.path());
        const QString fileName = windowsPathOf(dir.filePath(target));
        const QString message = runningAsRoot() ? saveAsOtherUser(fileName, "new")
                                                : SafeFileWriter::write(fileName, "new");
        QCOMPARE(message, expectedFailure(fileName, "Access is denied."));
        QCOMPARE(snapshot(dir.path()), before);
        (void)::chmod(base + "/closed", 0755);
    }

    // A full drive: the old file stays as it was, a new one is not made, nothing is left behind.
    void fullDrive_data() {
        QTest::addColumn<bool>("replacing");
        QTest::newRow("replacing a file") << true;
        QTest::newRow("new file") << false;
    }
    void fullDrive() {
        QFETCH(bool, replacing);
        if (!runningAsRoot())
            QSKIP("mounting a small drive needs root");
        SmallDisk disk(QStringLiteral("size=64k"));
        if (!disk.mounted())
            QSKIP("no tmpfs can be mounted here");
        const QString target = disk.filePath("r.txt");
        if (replacing)
            writeFile(target, "the old report\n");
        const QStringList before = snapshot(disk.path());
        const QString fileName = windowsPathOf(target);
        QCOMPARE(SafeFileWriter::write(fileName, QByteArray(512 * 1024, 'x')),
                 expectedFailure(fileName, "There is not enough space on the drive."));
        QCOMPARE(snapshot(disk.path()), before);
    }

    void readOnlyDrive() {
        if (!runningAsRoot())
            QSKIP("mounting a drive needs root");
        SmallDisk disk(QStringLiteral("size=64k,mode=0777"));
        if (!disk.mounted())
            QSKIP("no tmpfs can be mounted here");
        writeFile(disk.filePath("r.txt"), "old");
        QVERIFY(::mount(nullptr, host(disk.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                        "size=64k") == 0);
        const QStringList before = snapshot(disk.path());
        for (const QString& name : {QStringLiteral("r.txt"), QStringLiteral("new.txt")}) {
            const QString fileName = windowsPathOf(disk.filePath(name));
            QCOMPARE(SafeFileWriter::write(fileName, "new"),
                     expectedFailure(fileName, "The drive is read-only."));
        }
        QCOMPARE(snapshot(disk.path()), before);
    }

    // Failures a test cannot make on a real drive, injected once the temporary file exists.
    void hostErrorsInPlainWords_data() {
        QTest::addColumn<int>("hostError");
        QTest::addColumn<QString>("cause");
        QTest::newRow("disk full") << ENOSPC << "There is not enough space on the drive.";
        QTest::newRow("quota") << EDQUOT << "Your disk quota on the drive is used up.";
        QTest::newRow("I/O error") << EIO << "The drive reported an I/O error.";
        QTest::newRow("too large") << EFBIG << "The file is too large for the drive.";
        QTest::newRow("gone network drive") << ESTALE << "The drive is not available.";
        QTest::newRow("another errno in the host's words") << ENOLINK << "Link has been severed.";
    }
    void hostErrorsInPlainWords() {
        QFETCH(int, hostError);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        const QString target = dir.filePath("r.txt");
        writeFile(target, "old");
        const QStringList before = snapshot(dir.path());
        const QString fileName = windowsPathOf(target);
        // A host whose drive fails once the file is to be written.
        const auto failingHost = [hostError](const QByteArray&, const HostFileWriter::Pieces&) {
            HostFileWriter::Result result;
            result.outcome = HostFileWriter::Outcome::HostError;
            result.hostError = hostError;
            return result;
        };
        const auto content = [given = false]() mutable {
            return std::exchange(given, true) ? QByteArray() : QByteArray("new");
        };
        QCOMPARE(SafeFileWriter::write(fileName, content, failingHost),
                 expectedFailure(fileName, cause));
        QCOMPARE(snapshot(dir.path()), before);
    }

    // Content given a piece at a time arrives whole and in order; for a target that is refused
    // no piece is even asked for.
    void contentInPieces() {
        QTemporaryDir dir;
        const QStringList pieces{"one ", "two ", "three"};
        int asked = 0;
        const auto next = [&] {
            return asked < pieces.size() ? pieces.at(asked++).toUtf8() : QByteArray();
        };
        const QString target = dir.filePath("r.txt");
        QCOMPARE(SafeFileWriter::write(windowsPathOf(target), next), QString());
        QCOMPARE(contentOf(target), QByteArray("one two three"));
        asked = 0;
        QVERIFY(::mkfifo(host(dir.filePath("fifo")).constData(), 0644) == 0);
        QVERIFY(!SafeFileWriter::write(windowsPathOf(dir.filePath("fifo")), next).isEmpty());
        QCOMPARE(asked, 0);
    }

    // A text handed over in one piece is written a part at a time and asked about between the
    // parts (the asking is what tells that a slow drive still answers), so it can be given up in
    // the middle, leaving nothing behind.
    void oneBigPieceIsAskedAboutAsItIsWritten_data() {
        QTest::addColumn<int>("noAt");  // the asking answered with no; 0 for none
        QTest::newRow("written whole") << 0;
        QTest::newRow("given up in the middle") << 3;
    }
    void oneBigPieceIsAskedAboutAsItIsWritten() {
        QFETCH(int, noAt);
        QTemporaryDir dir;
        const QString fileName = windowsPathOf(dir.filePath("r.txt"));
        const QByteArray text(qsizetype(40) << 20, 'x');
        bool given = false;
        const auto whole = [&] {
            const bool first = !given;
            given = true;
            return first ? text : QByteArray();
        };
        int asked = 0;
        const auto mayGoOn = [&](bool) { return ++asked != noAt; };
        const QString failure =
            SafeFileWriter::write(SafeFileWriter::targetOf(fileName), whole, mayGoOn);
        if (noAt == 0) {
            QCOMPARE(failure, QString());
            // Before the piece, between its parts at least once, and before the file is placed.
            QVERIFY2(asked >= 3, qPrintable(QString::number(asked)));
            QCOMPARE(contentOf(dir.filePath("r.txt")), text);
        } else {
            QCOMPARE(asked, noAt);
            QCOMPARE(failure, expectedFailure(fileName, QStringLiteral("The save was given up.")));
            QCOMPARE(snapshot(dir.path()), QStringList());
        }
    }

    // The target swapped for something else while the content is written (between the checks
    // and the rename): the save stops, and what was put there is not touched.
    void targetChangedWhileWriting_data() {
        QTest::addColumn<bool>("existed");
        QTest::addColumn<QString>("swap");
        QTest::addColumn<QString>("cause");
        QTest::newRow("file replaced by another file")
            << true << "file"
            << "Another program replaced the file while it was saved.";
        QTest::newRow("file replaced by a link")
            << true << "link"
            << "Another program replaced the file while it was saved.";
        QTest::newRow("new name taken by a named pipe")
            << false << "fifo"
            << "Another file of that name appeared while it was saved.";
        QTest::newRow("new name taken by a link")
            << false << "link"
            << "Another file of that name appeared while it was saved.";
    }
    void targetChangedWhileWriting() {
        QFETCH(bool, existed);
        QFETCH(QString, swap);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        const QString target = dir.filePath("r.txt");
        const QByteArray targetBytes = host(target);
        writeFile(dir.filePath("precious"), "precious");
        if (existed)
            writeFile(target, "old");
        QStringList afterSwap;
        bool swapped = false;
        const auto swapThenGive = [&] {
            if (swapped)
                return QByteArray();
            swapped = true;
            ::unlink(targetBytes.constData());
            if (swap == "file")
                writeFile(target, "someone else's");
            if (swap == "link")
                (void)::symlink(host(dir.filePath("precious")).constData(),
                                targetBytes.constData());
            if (swap == "fifo")
                (void)::mkfifo(targetBytes.constData(), 0644);
            afterSwap = snapshot(dir.path());
            return QByteArray("new");
        };
        const QString fileName = windowsPathOf(target);
        QCOMPARE(SafeFileWriter::write(fileName, swapThenGive), expectedFailure(fileName, cause));
        QCOMPARE(snapshot(dir.path()), afterSwap);
    }

private:
    static mode_t currentUmask() {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
    }
};

QTEST_GUILESS_MAIN(SafeFileWriterTest)
#include "test_safe_file_writer.moc"
