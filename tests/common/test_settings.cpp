#include "common/Settings.h"
#include "platform/SettingsStore.h"
#include "support/TestSupport.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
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
        QTest::newRow("beyond the Basic Multilingual Plane")
            << QString::fromUtf8("T:\\📷 Photos\\𠀀 𝄞");
    }
    // What a window saves comes back at the next start, as it was.
    void lastRoundTrip() {
        QFETCH(QString, folder);
        Settings::setLast(folder);
        QCOMPARE(Settings::last(), folder);
        SettingsStore::reopen();
        QCOMPARE(Settings::last(), folder);
        QCOMPARE(m_sandbox.readRaw("Last"), folder);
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

    // The store writes the file's format as QSettings does, and reads what QSettings wrote,
    // both ways, whatever the text holds.
    void valuesReadBackBothWaysWithQSettings_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("path") << QStringLiteral("C:\\Program Files\\x");
        QTest::newRow("empty") << QString();
        QTest::newRow("unicode") << QStringLiteral("D:\\Ärger\\日本");
        QTest::newRow("blanks around") << QStringLiteral("  C:\\a b  ");
        QTest::newRow("separators") << QStringLiteral("C:\\a=b;c,d");
        QTest::newRow("quotes") << QStringLiteral("say \"hi\" \\\"");
        QTest::newRow("at sign") << QStringLiteral("@Invalid()");
        QTest::newRow("two at signs") << QStringLiteral("@@x");
        QTest::newRow("line breaks and tabs") << QStringLiteral("a\nb\r\nc\td");
        QTest::newRow("control character before a hex digit") << QStringLiteral(
            "\x01"
            "a\x1f"
            "F");
        QTest::newRow("NUL") << QString(QStringLiteral("a") + QChar(u'\0') + QStringLiteral("1"));
        QTest::newRow("semicolon first") << QStringLiteral(";C:\\x");
        QTest::newRow("percent and slash") << QStringLiteral("%41/%U0041");
    }
    void valuesReadBackBothWaysWithQSettings() {
        QFETCH(QString, value);
        SettingsStore::write("Foldertrek", "Last", value);
        QCOMPARE(QSettings(Settings::filePath(), QSettings::IniFormat)
                     .value("Foldertrek/Last", "absent")
                     .toString(),
                 value);
        QCOMPARE(SettingsStore::read("Foldertrek", "Last", "absent"), value);

        m_sandbox.clear();
        m_sandbox.setRaw("Drives/E", value);
        QCOMPARE(SettingsStore::read("Drives", "E", "absent"), value);
        QCOMPARE(SettingsStore::keys("Drives"), QStringList{"E"});
    }

    // Other programs' sections, comments and spelling stay byte for byte; only the section
    // written changes.
    void otherProgramsKeysStayAsTheyWere() {
        const QByteArray before =
            "; written by hand\n"
            "loose=before any section\n"
            "[Other%20Program]\n"
            "  spaced   =  \"kept\" , as is ; and this comment\n"
            "zeta=1\n"
            "alpha=2\n\n";
        const QByteArray after = "\n[Zed]\r\nk=v\r\n";
        writeRawFile(before + "[Foldertrek]\nShowFileBox=False\nLast=C:\\\\old\n" + after);
        QCOMPARE(Settings::last(), QStringLiteral("C:\\old"));
        Settings::setLast(QStringLiteral("C:\\new"));
        const QByteArray bytes = rawFile();
        QVERIFY2(bytes.startsWith(before), bytes.constData());
        QVERIFY2(bytes.endsWith(after), bytes.constData());
        QSettings reader(Settings::filePath(), QSettings::IniFormat);
        QCOMPARE(reader.value("Foldertrek/Last").toString(), QStringLiteral("C:\\new"));
        QCOMPARE(reader.value("Foldertrek/ShowFileBox").toString(), QStringLiteral("False"));
        QCOMPARE(reader.value("Other Program/zeta").toString(), QStringLiteral("1"));
        QCOMPARE(reader.value("Zed/k").toString(), QStringLiteral("v"));
        QCOMPARE(reader.value("loose").toString(), QStringLiteral("before any section"));
    }

    // A new file takes the old one's place in one rename: a second name of the old file still
    // shows the old content whole, and no temporary file stays behind.
    void aWriteReplacesTheFileInOneRename() {
        Settings::setLast(QStringLiteral("C:\\first"));
        const QString second = m_sandbox.folder() + QStringLiteral("/second-name.ini");
        QVERIFY(::link(qPrintable(Settings::filePath()), qPrintable(second)) == 0);
        const QByteArray old = rawFile();
        Settings::setLast(QStringLiteral("C:\\second"));
        QFile kept(second);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), old);
        QVERIFY(rawFile().contains("Last=C:\\\\second"));
        QCOMPARE(QDir(m_sandbox.folder()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // The store stays open, and still sees what another program (or another run) wrote since.
    void aChangeByAnotherProgramIsSeen() {
        Settings::setLast(QStringLiteral("C:\\mine"));
        QCOMPARE(Settings::last(), QStringLiteral("C:\\mine"));
        writeRawFile("[Foldertrek]\nLast=C:\\\\theirs\\\\longer\n");
        QCOMPARE(Settings::last(), QStringLiteral("C:\\theirs\\longer"));
        QFile::remove(Settings::filePath());
        QCOMPARE(Settings::last(), QStringLiteral("C:\\"));
    }

    // A damaged file is read as QSettings reads it, and a write after it still works.
    void damagedFilesAreReadAsQSettingsReadsThem_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("binary") << QByteArray("\0\x01\xff[Fold\0ertrek]\nLast=\x80\x81\n", 24);
        QTest::newRow("header without its bracket") << QByteArray("[Foldertrek\nLast=C:\\\\a\n");
        QTest::newRow("line without equals")
            << QByteArray("[Foldertrek]\nnonsense\nLast=C:\\\\b\n");
        QTest::newRow("open quote") << QByteArray("[Foldertrek]\nLast=\"C:\\\\c\nShowFileBox=x\n");
        QTest::newRow("invalid UTF-8") << QByteArray("[Foldertrek]\nLast=C:\\\\\xc3\x28\n");
        QTest::newRow("section twice")
            << QByteArray("[Foldertrek]\nLast=one\n[X]\na=1\n[Foldertrek]\nLast=two\n");
        QTest::newRow("byte order mark, CR LF")
            << QByteArray("\xef\xbb\xbf[Foldertrek]\r\nLast=C:\\\\d\r\n");
        QTest::newRow("list") << QByteArray("[Foldertrek]\nLast=C:\\\\e, f\n");
        QTest::newRow("continued line") << QByteArray("[Foldertrek]\nLast=C:\\\\g\\\nmore\n");
    }
    void damagedFilesAreReadAsQSettingsReadsThem() {
        QFETCH(QByteArray, content);
        writeRawFile(content);
        const auto qsettingsReads = [](const QString& key) {
            return QSettings(Settings::filePath(), QSettings::IniFormat)
                .value("Foldertrek/" + key, "absent")
                .toString();
        };
        QCOMPARE(SettingsStore::read("Foldertrek", "Last", "absent"), qsettingsReads("Last"));
        QCOMPARE(SettingsStore::read("Foldertrek", "ShowFileBox", "absent"),
                 qsettingsReads("ShowFileBox"));
        Settings::setShowFileBox(false);
        QCOMPARE(qsettingsReads("ShowFileBox"), QStringLiteral("False"));
        QCOMPARE(Settings::showFileBox(), QStringLiteral("False"));
    }

    // A new user's config folder is made by the first write.
    void theFirstWriteMakesTheFolder() {
        const QString folder = m_sandbox.folder() + QStringLiteral("/not yet/config");
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
        SettingsStore::reopen();
        QCOMPARE(Settings::last(), QStringLiteral("C:\\"));
        Settings::setLast(QStringLiteral("C:\\made"));
        QCOMPARE(QFileInfo(Settings::filePath()).absolutePath(), folder);
        QCOMPARE(QSettings(Settings::filePath(), QSettings::IniFormat).value("Foldertrek/Last"),
                 QVariant(QStringLiteral("C:\\made")));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_sandbox.folder());
        SettingsStore::reopen();
    }

    // A settings file the user made read-only stays as it is, also for root: nothing is saved
    // and the program goes on with what the file holds.
    void aReadOnlyFileIsNotReplaced() {
        Settings::setLast(QStringLiteral("C:\\kept"));
        Settings::setShowFileBox(true);
        const QByteArray before = rawFile();
        const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(Settings::filePath(), readOnly));
        Settings::setLast(QStringLiteral("C:\\lost"));
        Settings::setShowFileBox(false);
        QCOMPARE(QFileInfo(Settings::filePath()).permissions() & 0x7077, readOnly);
        QCOMPARE(rawFile(), before);
        QCOMPARE(Settings::last(), QStringLiteral("C:\\kept"));
        QCOMPARE(Settings::showFileBox(), QStringLiteral("True"));
        QVERIFY(QFile::setPermissions(Settings::filePath(), readOnly | QFile::WriteOwner));
    }

    // A store that cannot be read or written gives the defaults and the program goes on.
    void aFolderInTheFilesPlace() {
        QFile::remove(Settings::filePath());
        QVERIFY(QDir().mkdir(Settings::filePath()));
        QCOMPARE(Settings::last(), QStringLiteral("C:\\"));
        Settings::setLast(QStringLiteral("C:\\x"));
        QCOMPARE(Settings::last(), QStringLiteral("C:\\"));
        QVERIFY(QFileInfo(Settings::filePath()).isDir());
        QVERIFY(QDir().rmdir(Settings::filePath()));
    }

private:
    void writeRawFile(const QByteArray& bytes) {
        QFile file(Settings::filePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    [[nodiscard]] QByteArray rawFile() const {
        QFile file(Settings::filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    SettingsSandbox m_sandbox;
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "test_settings.moc"
