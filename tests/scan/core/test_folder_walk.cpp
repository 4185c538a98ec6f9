#include "WalkRun.h"
#include "platform/DriveTable.h"
#include "platform/Failure.h"
#include "scan/core/ResultsReport.h"
#include "support/FixtureTree.h"
#include "support/TestSupport.h"

#include <fcntl.h>
#include <unistd.h>
#include <QTest>
#include <limits>

// The walk on small fixture trees: order, keys, texts, counts, progress and the failures the
// scan command tells apart.
class FolderWalkTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_settings = std::make_unique<SettingsSandbox>(); }

    void nodeOrderKeysAndCounts_data() {
        QTest::addColumn<int>("threads");
        WALK_ROW("order");
    }
    void nodeOrderKeysAndCounts() {
        QFETCH(int, threads);
        FixtureTree f;
        f.folder("top/Beta")
            .file("top/sub/deep/z.txt")
            .file("top/sub/inner.txt")
            .file("top/_x/file in x.txt")
            .file("top/b.txt")
            .file("top/A.txt")
            .file("top/~tilde.txt")
            .file("top/Ärger.txt")
            .file("top/zeta.txt");
        const auto run = runWalk(f.windowsPath("top"), threads);
        QCOMPARE(run->failure, 0);
        QCOMPARE(run->nodes(), (QStringList{"Beta/", "sub/", "sub\\deep/", "sub\\deep\\z.txt",
                                            "sub\\inner.txt", "_x/", "_x\\file in x.txt", "A.txt",
                                            "b.txt", "zeta.txt", "~tilde.txt", "Ärger.txt"}));
        // Keys are the items' canonical paths, texts their names, parents found by key.
        const FolderTree& tree = run->tree;
        QCOMPARE(tree.key(1), f.windowsPath("top"));
        QCOMPARE(tree.key(5), f.windowsPath("top/sub/deep/z.txt"));
        QCOMPARE(tree.text(5), QStringLiteral("z.txt"));
        QCOMPARE(tree.text(13), QStringLiteral("Ärger.txt"));
        QCOMPARE(tree.fullPath(8), f.windowsPath("top/_x/file in x.txt"));
        for (FolderTree::Node node = 2; node <= tree.count(); ++node) {
            const QString key = tree.key(node);
            QCOMPARE(tree.key(tree.parent(node)), key.left(key.lastIndexOf(u'\\')));
        }
        QCOMPARE(run->counters.subFolderTotal, 3);
        QCOMPARE(run->counters.subFoldersStarted, 3);
        QCOMPARE(run->counters.folderCount, 4);
        QCOMPARE(run->counters.fileCount, 8);
        // One progress call per first-level folder, before its node is added.
        QCOMPARE(run->progress, (QList<QPair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
        QCOMPARE(run->nodesAtProgress, (QList<quint32>{1, 2, 6}));
        QCOMPARE(run->unreadableCount, 0);
    }

    void emptyFolder_data() {
        QTest::addColumn<int>("threads");
        WALK_ROW("empty");
    }
    void emptyFolder() {
        QFETCH(int, threads);
        FixtureTree f;
        f.folder("empty");
        const auto run = runWalk(f.windowsPath("empty"), threads);
        QCOMPARE(run->failure, 0);
        QCOMPARE(run->tree.count(), 1u);
        QCOMPARE(run->counters.folderCount, 0);
        QCOMPARE(run->counters.fileCount, 0);
        QCOMPARE(run->counters.subFolderTotal, 0);
        QVERIFY(run->progress.isEmpty());
    }

    void filesOnly_data() {
        QTest::addColumn<int>("threads");
        WALK_ROW("files only");
    }
    void filesOnly() {
        QFETCH(int, threads);
        FixtureTree f;
        f.file("only/c").file("only/a").file("only/B");
        const auto run = runWalk(f.windowsPath("only"), threads);
        QCOMPARE(run->nodes(), (QStringList{"a", "B", "c"}));
        for (FolderTree::Node node = 2; node <= 4; ++node)
            QCOMPARE(run->tree.parent(node), 1u);
        QCOMPARE(run->counters.fileCount, 3);
        QCOMPARE(run->counters.folderCount, 0);
        QVERIFY(run->progress.isEmpty());
    }

    // A drive root keeps its backslash in the root's key and text; its children's keys have one
    // backslash, their full paths two, the report one.
    void driveRoot_data() {
        QTest::addColumn<int>("threads");
        WALK_ROW("drive D:");
    }
    void driveRoot() {
        QFETCH(int, threads);
        FixtureTree f;
        f.file("d/Folder/in.txt").file("d/top.txt");
        m_settings->setRaw(QStringLiteral("Drives/D"), f.hostPath("d"));
        DriveTable::reload();
        const auto run = runWalk(QStringLiteral("D:\\"), threads);
        m_settings->clear();
        QCOMPARE(run->failure, 0);
        const FolderTree& tree = run->tree;
        QCOMPARE(tree.text(1), QStringLiteral("D:\\"));
        QCOMPARE(tree.key(2), QStringLiteral("D:\\Folder"));
        QCOMPARE(tree.key(3), QStringLiteral("D:\\Folder\\in.txt"));
        QCOMPARE(tree.fullPath(3), QStringLiteral("D:\\\\Folder\\in.txt"));
        QCOMPARE(tree.key(4), QStringLiteral("D:\\top.txt"));
        QCOMPARE(ResultsReport::compose(tree, QStringLiteral("D:\\"), run->counters.folderCount,
                                        run->counters.fileCount),
                 QByteArray("-----------Foldertrek RESULTS-----------\n\nDrive Scanned:\n"
                            "            D:\\\nNumber of Folders:\n           1\n"
                            "Number of Files:\n           2\n\n"
                            "D:\\\nD:\\Folder\nD:\\Folder\\in.txt\nD:\\top.txt\n"));
    }

    // The report of a walked tree, byte for byte.
    void reportOfAWalkedFolder() {
        FixtureTree f;
        f.file("r/sub/x.txt").folder("r/sub/empty").file("r/a b.txt");
        const QString path = f.windowsPath("r");
        const auto run = runWalk(path, 0);
        const QByteArray p = path.toUtf8();
        QCOMPARE(ResultsReport::compose(run->tree, path, run->counters.folderCount,
                                        run->counters.fileCount),
                 "-----------Foldertrek RESULTS-----------\n\nDrive Scanned:\n            " + p +
                     "\nNumber of Folders:\n           2\nNumber of Files:\n           2\n\n" + p +
                     "\n" + p + "\\sub\n" + p + "\\sub\\empty\n" + p + "\\sub\\x.txt\n" + p +
                     "\\a b.txt\n");
    }

    // GetFolder fails after the caller added the root node; nothing else is added.
    void pathsThatNameNoFolder_data() {
        QTest::addColumn<int>("threads");
        QTest::addColumn<QString>("relative");
        QTest::addColumn<int>("number");
        WALK_ROW("missing") << "missing" << int(ErrorNumber::PathNotFound);
        WALK_ROW("a file") << "file.txt" << int(ErrorNumber::PathNotFound);
    }
    void pathsThatNameNoFolder() {
        QFETCH(int, threads);
        QFETCH(QString, relative);
        QFETCH(int, number);
        FixtureTree f;
        f.file("file.txt");
        const auto run = runWalk(f.windowsPath(relative), threads);
        QCOMPARE(run->failure, number);
        QCOMPARE(run->tree.count(), 1u);
        QCOMPARE(run->tree.text(1), f.windowsPath(relative));
        QCOMPARE(run->counters.folderCount, 0);
    }

    void driveThatDoesNotExist() {
        m_settings->setRaw(QStringLiteral("Drives/Q"), QString());
        DriveTable::reload();
        const auto run = runWalk(QStringLiteral("Q:\\"), 0);
        m_settings->clear();
        QCOMPARE(run->failure, int(ErrorNumber::PathFileAccessError));
        QCOMPARE(run->tree.count(), 1u);
    }

    // The file-system object spells the scanned folder canonically; a scan path spelled
    // otherwise has no node for the first child's parent.
    void scanPathSpelledOtherwise_data() {
        QTest::addColumn<int>("threads");
        QTest::addColumn<QString>("spelling");
        QTest::addColumn<bool>("withFolder");
        WALK_ROW("dot component") << "%1\\." << true;
        WALK_ROW("dot-dot component") << "%1\\first\\.." << true;
        WALK_ROW("doubled separator") << "%1\\\\" << true;
        WALK_ROW("trailing backslash") << "%1\\" << true;
        WALK_ROW("forward slashes") << "/" << true;
        WALK_ROW("lower-case drive letter") << "c" << true;
        WALK_ROW("dot component, files only") << "%1\\." << false;
    }
    void scanPathSpelledOtherwise() {
        QFETCH(int, threads);
        QFETCH(QString, spelling);
        QFETCH(bool, withFolder);
        FixtureTree f;
        f.file("top/zz.txt");
        if (withFolder)
            f.folder("top/first");
        const QString canonical = f.windowsPath("top");
        QString path;
        if (spelling == u"/") {
            path = QString(canonical).replace(u'\\', u'/');
        } else if (spelling == u"c") {
            path = u'c' + canonical.mid(1);
        } else if (spelling.startsWith(QStringLiteral("%1\\\\"))) {
            path = canonical.left(canonical.lastIndexOf(u'\\')) + QStringLiteral("\\\\top");
        } else {
            path = spelling.arg(canonical);
        }
        const auto run = runWalk(path, threads);
        QCOMPARE(run->failure, int(ErrorNumber::ElementNotFound));
        QCOMPARE(run->tree.count(), 1u);
        if (withFolder) {
            QCOMPARE(run->counters.folderCount, 1);
            QCOMPARE(run->counters.subFoldersStarted, 1);
            QCOMPARE(run->progress, (QList<QPair<int, int>>{{1, 1}}));
            QCOMPARE(run->counters.fileCount, 0);
        } else {
            QCOMPARE(run->counters.fileCount, 1);
        }
    }

    // With nothing to add there is no node whose parent could be missing.
    void spelledOtherwiseButEmpty() {
        FixtureTree f;
        f.folder("empty");
        const auto run = runWalk(f.windowsPath("empty") + QStringLiteral("\\."), 0);
        QCOMPARE(run->failure, 0);
        QCOMPARE(run->tree.count(), 1u);
    }

    // Every increment is checked; the counts and nodes as far as they got stay.
    void counterOverflow_data() {
        QTest::addColumn<int>("threads");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<uint>("nodesAfter");
        WALK_ROW("fileCount") << "fileCount" << 2u;
        WALK_ROW("folderCount") << "folderCount" << 1u;
        WALK_ROW("subFoldersStarted") << "subFoldersStarted" << 1u;
    }
    void counterOverflow() {
        QFETCH(int, threads);
        QFETCH(QString, counter);
        QFETCH(uint, nodesAfter);
        FixtureTree f;
        f.file("t/a.txt").file("t/b.txt");
        if (counter != u"fileCount")
            f.folder("t/sub");
        constexpr qint64 largest = std::numeric_limits<qint32>::max();
        const auto run = runWalk(f.windowsPath("t"), threads, [&](ScanCounters& c) {
            if (counter == u"fileCount")
                c.fileCount = largest - 1;
            if (counter == u"folderCount")
                c.folderCount = largest;
            if (counter == u"subFoldersStarted")
                c.subFoldersStarted = largest;
        });
        QCOMPARE(run->failure, int(ErrorNumber::Overflow));
        QCOMPARE(run->tree.count(), nodesAfter);
        if (counter == u"fileCount")
            QCOMPARE(run->counters.fileCount, largest);
        if (counter == u"folderCount")
            QCOMPARE(run->counters.folderCount, largest);
        if (counter == u"subFoldersStarted")
            QCOMPARE(run->counters.folderCount, 1);
    }

    // Names the host gives as bytes: shown with stand-ins, kept as they were, walked into.
    void hostNamesThatAreNotText_data() {
        QTest::addColumn<int>("threads");
        WALK_ROW("raw names");
    }
    void hostNamesThatAreNotText() {
        QFETCH(int, threads);
        FixtureTree f;
        f.rawFolder("t", QByteArray("\xff\xfe"));
        const QByteArray rawFolder = f.hostBytes("t") + "/\xff\xfe";
        const QByteArray inner = rawFolder + "/inner";
        ::close(::open(inner.constData(), O_CREAT | O_WRONLY, 0644));
        f.rawFile("t", QByteArray("back\\slash"));
        const auto run = runWalk(f.windowsPath("t"), threads);
        // Qt cannot name these to remove them with the fixture.
        ::unlink(inner.constData());
        ::rmdir(rawFolder.constData());
        QCOMPARE(run->failure, 0);
        const FolderTree& tree = run->tree;
        QCOMPARE(tree.count(), 4u);
        QCOMPARE(tree.hostName(2).toByteArray(), QByteArray("\xff\xfe"));
        QCOMPARE(tree.text(2), QString(QChar(0xF7FF)) + QChar(0xF7FE));
        QCOMPARE(tree.text(3), QStringLiteral("inner"));
        QCOMPARE(tree.parent(3), 2u);
        QCOMPARE(tree.text(4), QStringLiteral("back") + QChar(0xF75C) + QStringLiteral("slash"));
    }

private:
    std::unique_ptr<SettingsSandbox> m_settings;
};

QTEST_GUILESS_MAIN(FolderWalkTest)
#include "test_folder_walk.moc"
