#include "common/Settings.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QSettings>
#include <QtTest>

class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_sandbox.clear(); }

    void defaultsWhenAbsent() {
        QCOMPARE(Settings::last(), QStringLiteral("C:\\"));
        QCOMPARE(Settings::showFileBox(), QStringLiteral("True"));
        // The help home is served by the program itself, so help works offline.
        QCOMPARE(Settings::helpHomeAddress(), QStringLiteral("foldertrek-help://home"));
        QCOMPARE(Settings::makerHomeAddress(), QStringLiteral("https://varelin.example"));
    }

    void lastRoundTrip_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("drive root") << QStringLiteral("C:\\");
        QTest::newRow("empty text") << QString();
        QTest::newRow("folder with blanks and unicode")
            << QStringLiteral("D:\\Mes documents\\Ünïcode");
        QTest::newRow("equals sign and semicolon") << QStringLiteral("C:\\a=b;c");
    }
    void lastRoundTrip() {
        QFETCH(QString, folder);
        Settings::setLast(folder);
        QCOMPARE(Settings::last(), folder);
        // An empty text is stored as a value, not taken for an absent key.
        QVERIFY(QSettings(Settings::filePath(), QSettings::IniFormat).contains("Foldertrek/Last"));
    }

    // A text longer than the longest path counts as absent.
    void hugeLastCountsAsAbsent_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("kept");
        QTest::newRow("longest path") << 32767 << true;
        QTest::newRow("one more") << 32768 << false;
        QTest::newRow("a million") << 1000000 << false;
    }
    void hugeLastCountsAsAbsent() {
        QFETCH(int, length);
        QFETCH(bool, kept);
        const QString huge = QStringLiteral("C:\\") + QString(length - 3, u'x');
        m_sandbox.setRaw("Last", huge);
        QCOMPARE(Settings::last(), kept ? huge : QStringLiteral("C:\\"));
    }

    void showFileBoxStoresTrueAndFalse() {
        Settings::setShowFileBox(false);
        QCOMPARE(m_sandbox.readRaw("ShowFileBox"), QStringLiteral("False"));
        Settings::setShowFileBox(true);
        QCOMPARE(m_sandbox.readRaw("ShowFileBox"), QStringLiteral("True"));
    }

    void fileLivesInTheUserConfigFolderUnderTheMakersName() {
        Settings::setLast(QStringLiteral("C:\\x"));
        const QFileInfo file(Settings::filePath());
        QCOMPARE(file.fileName(), QStringLiteral("Varelin Software.ini"));
        QCOMPARE(file.absolutePath(), m_sandbox.folder());
        QVERIFY(file.exists());
        QFile ini(file.filePath());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(ini.readAll().contains("[Foldertrek]"));
    }

    void addressesCanBeOverridden() {
        m_sandbox.setRaw("HelpHomeAddress", "http://127.0.0.1:1");
        m_sandbox.setRaw("MakerHomeAddress", "http://maker.test");
        QCOMPARE(Settings::helpHomeAddress(), QStringLiteral("http://127.0.0.1:1"));
        QCOMPARE(Settings::makerHomeAddress(), QStringLiteral("http://maker.test"));
    }

private:
    SettingsSandbox m_sandbox;
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "test_settings.moc"
