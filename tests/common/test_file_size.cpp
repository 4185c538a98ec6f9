// The file info box's size text: the unit rules, the rounding, 64-bit lengths and the items that
// have no length.
#include "common/modMain.h"
#include "platform/CurrentFolder.h"
#include "platform/Failure.h"
#include "support/FixtureTree.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QLocale>
#include <QtTest>

class FileSizeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_tree.isValid()); }
    void init() { QLocale::setDefault(QLocale::c()); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }

    void sizeText_data() {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << qint64(0) << "0 bytes";
        QTest::newRow("one byte") << qint64(1) << "1 bytes";
        QTest::newRow("1000 stays in bytes") << qint64(1000) << "1000 bytes";
        QTest::newRow("1001 is a kb") << qint64(1001) << "1 kb";
        QTest::newRow("tie to even, down") << qint64(1125) << "1.12 kb";
        QTest::newRow("tie to even, up") << qint64(1375) << "1.38 kb";
        QTest::newRow("one decimal") << qint64(1500) << "1.5 kb";
        QTest::newRow("unit chosen before rounding") << qint64(999999) << "1000 kb";
        QTest::newRow("a million") << qint64(1000000) << "1 meg";
        QTest::newRow("a quarter more") << qint64(1250000) << "1.25 meg";
        QTest::newRow("no grouping") << qint64(1234567890) << "1234.57 meg";
        QTest::newRow("largest 32-bit length") << qint64(2147483647) << "2147.48 meg";
        QTest::newRow("2 GiB") << qint64(2147483648LL) << "2147.48 meg";
        QTest::newRow("4 GiB and one") << qint64(4294967297LL) << "4294.97 meg";
        QTest::newRow("5 TB") << qint64(5000000000000LL) << "5000000 meg";
    }
    // Real (sparse) files of each length, read through the Windows path as the tree gives it.
    void sizeText() {
        QFETCH(qint64, length);
        QFETCH(QString, text);
        const QString name = QStringLiteral("len%1.bin").arg(length);
        m_tree.file(name, length);
        if (QFileInfo(m_tree.hostPath(name)).size() != length)
            QSKIP("the temporary folder's file system cannot hold a file this long");
        QCOMPARE(modMain::FormatFileSize(m_tree.windowsPath(name)), text);
        QFile::remove(m_tree.hostPath(name));
    }

    void theUsersDecimalSeparator() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_tree.file("de.bin", 1250000);
        m_tree.file("de2.bin", 1234567890);
        QCOMPARE(modMain::FormatFileSize(m_tree.windowsPath("de.bin")), QStringLiteral("1,25 meg"));
        // Still no grouping: a German grouping dot would read as a decimal point.
        QCOMPARE(modMain::FormatFileSize(m_tree.windowsPath("de2.bin")),
                 QStringLiteral("1234,57 meg"));
    }

    void aTreePathWithADoubledBackslashAfterTheDrive() {
        // Items right below a drive root come from the tree as "C:\\name".
        m_tree.file("tree.txt", 1500);
        const QString doubled =
            m_tree.windowsPath("tree.txt").replace(0, 3, QStringLiteral("C:\\\\"));
        QVERIFY(doubled.startsWith(QStringLiteral("C:\\\\")));
        QCOMPARE(modMain::FormatFileSize(doubled), QStringLiteral("1.5 kb"));
    }

    void aBareNameResolvesAgainstTheCurrentFolder() {
        m_tree.file("bare/here.txt", 2000);
        CurrentFolder::change(m_tree.windowsPath("bare"));
        QCOMPARE(modMain::FormatFileSize(QStringLiteral("here.txt")), QStringLiteral("2 kb"));
        CurrentFolder::reset();
    }

    void aLinkShowsTheSizeOfItsFileAndADanglingOneItsOwn() {
        m_tree.file("target.bin", 4500);
        m_tree.symlink("link.bin", m_tree.hostPath("target.bin"));
        m_tree.symlink("dangling.bin", QStringLiteral("nowhere/at/all"));
        QCOMPARE(modMain::FormatFileSize(m_tree.windowsPath("link.bin")), QStringLiteral("4.5 kb"));
        // The link itself holds its target text: 14 bytes.
        QCOMPARE(modMain::FormatFileSize(m_tree.windowsPath("dangling.bin")),
                 QStringLiteral("14 bytes"));
    }

    void aFolderShowsNoBytes() {
        m_tree.folder("sub");
        QCOMPARE(modMain::FormatFileSize(m_tree.windowsPath("sub")), QStringLiteral("0 bytes"));
    }

    void nothingThereThrows_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing file") << m_tree.windowsPath("gone.txt");
        QTest::newRow("empty text") << QString();
        QTest::newRow("a colon in the wrong place") << QStringLiteral("C:\\a:b");
    }
    void nothingThereThrows() {
        QFETCH(QString, path);
        QVERIFY_THROWS_EXCEPTION(Failure, (void)modMain::FormatFileSize(path));
    }

private:
    SettingsSandbox m_sandbox;
    FixtureTree m_tree;
};

QTEST_GUILESS_MAIN(FileSizeTest)
#include "test_file_size.moc"
