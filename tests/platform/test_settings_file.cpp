#include "platform/SettingsFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The settings file against QSettings itself: the same bytes for the same text, the same text
// read from the same bytes, and a write that loses nothing another program wrote.
class SettingsFileTest : public QObject {
    Q_OBJECT

private slots:
    // Fresh names for each case: QSettings keeps what it read of a file by its name.
    void init() { ++m_case; }

    // A one-key file written by the store is the file QSettings writes, byte for byte, and
    // both read the text back whole.
    void writesTheBytesQSettingsWrites_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("value");
        QTest::newRow("camera, beyond the Basic Multilingual Plane")
            << "Foldertrek" << QString::fromUtf8("T:\\📷 Photos");
        QTest::newRow("pairs only")
            << "Foldertrek" << QString::fromUtf8("😀𠀀𝄞🏳️‍🌈");
        QTest::newRow("pair between escapes") << "Foldertrek" << QString::fromUtf8("\n🎵\t\"🎵\"\\");
        QTest::newRow("pair after a numeric escape") << "Foldertrek" << QString::fromUtf8("\x01🎵a");
        QTest::newRow("pair inside quotes") << "Foldertrek" << QString::fromUtf8("a=🎵, b");
        QTest::newRow("pair after NUL")
            << "Foldertrek" << QString(QChar(0)) + QString::fromUtf8("🎵");
        QTest::newRow("pair at an at sign") << "Foldertrek" << QString::fromUtf8("@🎵");
        QTest::newRow("pair in a section name") << QString::fromUtf8("📷 Photos") << "x";
        QTest::newRow("keys outside every section") << ""
                                                    << "root";
        QTest::newRow("a section called General") << "General"
                                                  << "own";
    }
    void writesTheBytesQSettingsWrites() {
        QFETCH(QString, section);
        QFETCH(QString, value);
        const QString key = section.isEmpty() ? QStringLiteral("Last") : section + "/Last";
        {
            QSettings settings(otherPath(), QSettings::IniFormat);
            settings.setValue(key, value);
        }
        SettingsFile store(path());
        QVERIFY(store.setValue(section, "Last", value));
        QCOMPARE(bytesOf(path()), bytesOf(otherPath()));
        QCOMPARE(qsettingsReads(path(), key), value);
        SettingsFile restarted(path());
        restarted.refresh();
        QCOMPARE(restarted.value(section, "Last"), value);
    }

    // Halves of surrogate pairs that stand alone are no characters: the store writes and reads
    // them as QSettings does (U+FFFD, or nothing for a half at the end).
    void loneSurrogatesAsQSettingsHasThem_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("read");
        const QChar high(char16_t(0xD83D));
        const QChar low(char16_t(0xDCF7));
        QTest::newRow("high then a letter") << QString(high) + "a" << QStringLiteral(u"\uFFFDa");
        QTest::newRow("high at the end") << "a" + QString(high) << QStringLiteral("a");
        QTest::newRow("low alone") << "a" + QString(low) + "b" << QStringLiteral(u"a\uFFFDb");
        QTest::newRow("pair swapped") << QString(low) + high << QStringLiteral(u"\uFFFD");
    }

    // A U+FEFF that a file's UTF-8 would begin a value with reads as a byte order mark, which
    // QSettings drops; the store writes it as an escape, and both read it back.
    void aLeadingZeroWidthNoBreakSpaceIsKept_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("first") << QStringLiteral(u"\uFEFFabc");
        QTest::newRow("after an escape") << QStringLiteral(u"\n\uFEFF1");
        QTest::newRow("quoted") << QStringLiteral(u"\uFEFF, b");
        QTest::newRow("twice") << QStringLiteral(u"\uFEFF\uFEFF");
    }
    void aLeadingZeroWidthNoBreakSpaceIsKept() {
        QFETCH(QString, value);
        SettingsFile store(path());
        QVERIFY(store.setValue("S", "k", value));
        QCOMPARE(qsettingsReads(path(), "S/k"), value);
        SettingsFile restarted(path());
        restarted.refresh();
        QCOMPARE(restarted.value("S", "k"), value);
    }
    void loneSurrogatesAsQSettingsHasThem() {
        QFETCH(QString, value);
        QFETCH(QString, read);
        {
            QSettings settings(otherPath(), QSettings::IniFormat);
            settings.setValue("S/k", value);
        }
        SettingsFile store(path());
        QVERIFY(store.setValue("S", "k", value));
        QCOMPARE(bytesOf(path()), bytesOf(otherPath()));
        QCOMPARE(qsettingsReads(path(), "S/k"), read);
        QCOMPARE(store.value("S", "k"), read);
    }

    // Files spelled by hand, read as QSettings reads them.
    void readsAsQSettingsReads_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("[General] holds the keys outside sections")
            << QByteArray("[Foldertrek]\nLast=a\n[General]\nLast=root\n") << ""
            << "Last"
            << "root";
        QTest::newRow("[general] in another case") << QByteArray("[GENERAL]\nLast=root\n") << ""
                                                   << "Last"
                                                   << "root";
        QTest::newRow("keys before any section") << QByteArray("Last=loose\n[X]\na=1\n") << ""
                                                 << "Last"
                                                 << "loose";
        QTest::newRow("[%General] is the section General")
            << QByteArray("[General]\nk=root\n[%General]\nk=own\n") << "General"
            << "k"
            << "own";
        QTest::newRow("[General] is no section General")
            << QByteArray("[General]\nk=root\n") << "General"
            << "k"
            << "absent";
        QTest::newRow("UTF-8 of one character parted by a quote")
            << QByteArray("[S]\nk=\"\xf0\x9f\"\"\x93\xb7\"\n") << "S"
            << "k" << QString::fromUtf8("📷");
        QTest::newRow("pair spelled as two escapes") << QByteArray("[S]\nk=\\xd83d\\xdcf7\n") << "S"
                                                     << "k" << QString::fromUtf8("📷");
        QTest::newRow("pair spelled as key escapes")
            << QByteArray("[%UD83D%UDCF7]\nk=v\n") << QString::fromUtf8("📷") << "k"
            << "v";
        QTest::newRow("UTF-8 cut at the end") << QByteArray("[S]\nk=a\xf0\x9f\n") << "S"
                                              << "k"
                                              << "a";
        QTest::newRow("\\x without digits") << QByteArray("[S]\nk=a\\xg\n") << "S"
                                            << "k"
                                            << "ag";
        QTest::newRow("blanks before a last backslash stay") << QByteArray("[S]\nk=a  \\") << "S"
                                                             << "k"
                                                             << "a  ";
        QTest::newRow("geometry without its arguments stays text")
            << QByteArray("[S]\nk=@Rect(1 2 3)\n") << "S"
            << "k"
            << "@Rect(1 2 3)";
        QTest::newRow("geometry reads as no text") << QByteArray("[S]\nk=@Size(1 2)\n") << "S"
                                                   << "k"
                                                   << "";
        QTest::newRow("nested group in the section") << QByteArray("[S]\na\\b=deep\n") << "S/a"
                                                     << "b"
                                                     << "deep";
    }
    void readsAsQSettingsReads() {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        writeBytes(path(), content);
        SettingsFile store(path());
        store.refresh();
        const QString full = section.isEmpty() ? key : section + u'/' + key;
        QCOMPARE(store.value(section, key).value_or("absent"), expected);
        QCOMPARE(QSettings(path(), QSettings::IniFormat).value(full, "absent").toString(),
                 expected);
    }

    // A write reads the file anew under its lock: another program's change of the same size
    // and time (one tick of the clock) is kept, whatever the store read before.
    void aWriteKeepsAnotherProgramsSameSizeChange() {
        SettingsFile store(path());
        QVERIFY(store.setValue("Foldertrek", "Last", "C:\\mine"));
        QVERIFY(store.setValue("Other", "k", "one"));
        const QDateTime stamp = QFileInfo(path()).lastModified();
        QByteArray theirs = bytesOf(path());
        theirs.replace("k=one", "k=two");
        writeBytes(path(), theirs);
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
        file.close();
        QVERIFY(store.setValue("Foldertrek", "Last", "C:\\again"));
        QCOMPARE(qsettingsReads(path(), "Other/k"), QStringLiteral("two"));
        QCOMPARE(qsettingsReads(path(), "Foldertrek/Last"), QStringLiteral("C:\\again"));
    }

    // A file without write permission stays as it is, also for root; the write says so.
    void aReadOnlyFileIsLeftAsItIs_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("read-only for all") << 0444;
        QTest::newRow("for the owner only") << 0400;
        QTest::newRow("executable, not writable") << 0555;
    }
    void aReadOnlyFileIsLeftAsItIs() {
        QFETCH(int, mode);
        SettingsFile store(path());
        QVERIFY(store.setValue("Foldertrek", "Last", "C:\\old"));
        const QByteArray before = bytesOf(path());
        const auto permissions = QFileDevice::Permissions::fromInt(
            ((mode & 0400) ? QFile::ReadOwner : 0) | ((mode & 0100) ? QFile::ExeOwner : 0) |
            ((mode & 040) ? QFile::ReadGroup : 0) | ((mode & 010) ? QFile::ExeGroup : 0) |
            ((mode & 04) ? QFile::ReadOther : 0) | ((mode & 01) ? QFile::ExeOther : 0));
        QVERIFY(QFile::setPermissions(path(), permissions));
        QVERIFY(!store.setValue("Foldertrek", "Last", "C:\\new"));
        // The owner, group and others bits; the user bits say what this process may do.
        QCOMPARE(QFileInfo(path()).permissions() & 0x7077, permissions);
        QVERIFY(QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(bytesOf(path()), before);
        QCOMPARE(store.value("Foldertrek", "Last"), QStringLiteral("C:\\old"));
    }

private:
    [[nodiscard]] QString path() const {
        return m_dir.filePath(QStringLiteral("settings-%1.ini").arg(m_case));
    }
    [[nodiscard]] QString otherPath() const {
        return m_dir.filePath(QStringLiteral("qsettings-%1.ini").arg(m_case));
    }

    static QByteArray bytesOf(const QString& file) {
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }
    static void writeBytes(const QString& file, const QByteArray& bytes) {
        QFile write(file);
        QVERIFY(write.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(write.write(bytes), bytes.size());
    }
    static QString qsettingsReads(const QString& file, const QString& key) {
        return QSettings(file, QSettings::IniFormat).value(key, "absent").toString();
    }

    QTemporaryDir m_dir;
    int m_case = 0;
};

QTEST_GUILESS_MAIN(SettingsFileTest)
#include "test_settings_file.moc"
