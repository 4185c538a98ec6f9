#include "common/ProgramTranslations.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

struct SourceText {
    QString context;
    QString text;
    bool plural = false;  // a text with a count, translated by its number
};

// Every text of the build's template, by its context.
QList<SourceText> templateTexts() {
    QFile file(QStringLiteral(FOLDERTREK_TRANSLATION_TEMPLATE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<SourceText> texts;
    QString context;
    bool plural = false;
    QXmlStreamReader xml(&file);
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("message"))
            plural = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        else if (xml.name() == QLatin1String("source"))
            texts.append({context, xml.readElementText(), plural});
    }
    return texts;
}

bool qtHasGerman() {
    return QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                         QStringLiteral("/qtbase_de.qm"));
}

}  // namespace

class ProgramTranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        ProgramTranslations::install(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void standardButtonsFollowTheLocale() {
        if (!qtHasGerman())
            QSKIP("Qt's German translations are not installed (package qt6-translations-l10n)");
        const QStringList found =
            ProgramTranslations::install(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY2(found.contains(QStringLiteral("qtbase")), qPrintable(found.join(u' ')));
        QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
        QCOMPARE(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("Speichern"));
        QMessageBox question(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                             QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(question.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));

        // Back in English the same buttons read as Qt writes them.
        ProgramTranslations::install(QLocale(QLocale::English, QLocale::UnitedStates));
        QDialogButtonBox english(QDialogButtonBox::Cancel);
        QCOMPARE(english.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    }

    void templateHoldsTheWindowTexts_data() {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("text");
        QTest::newRow("frame menu") << "frmMDI"
                                    << "&New";
        QTest::newRow("scan button") << "frmMain"
                                     << "Load Drive Information";
        QTest::newRow("menu item") << "frmMain"
                                   << "&Save Results";
        QTest::newRow("tooltip") << "frmMain"
                                 << "Browse for a folder";
        QTest::newRow("line counter") << "frmMain"
                                      << "Number of Lines: %1";
        QTest::newRow("save filter") << "frmMain"
                                     << "RTF Format (*.rtf)|*.rtf|";
        QTest::newRow("scan caption") << "FolderScan"
                                      << " Loaded...";
        QTest::newRow("picker frame") << "frmBrowse"
                                      << "Browse for Folder...";
        QTest::newRow("drive tab") << "frmDrive"
                                   << "Space &Avaliable";
        QTest::newRow("drive type") << "modDriveType"
                                    << "Removable Drive";
        QTest::newRow("space unit") << "modInfo"
                                    << "kb";
        QTest::newRow("file box") << "frmFile"
                                  << "Unable to open file";
        QTest::newRow("help button") << "frmWebHelp"
                                     << "&Varelin Home";
        QTest::newRow("about caption") << "frmAbout"
                                       << "About %1";
        QTest::newRow("credits") << "frmEgg"
                                 << "Also thanks to: ";
        QTest::newRow("error title") << "MessageBoxes"
                                     << "Unexpected Error";
        QTest::newRow("save failure") << "SafeFileWriter"
                                      << "No file name was given.";
        QTest::newRow("host error") << "HostFileWriter"
                                    << "Access is denied.";
        QTest::newRow("helpdoor") << "Module1"
                                  << "File not found:\n";
    }
    void templateHoldsTheWindowTexts() {
        QFETCH(QString, context);
        QFETCH(QString, text);
        const QList<SourceText> texts = templateTexts();
        QVERIFY2(!texts.isEmpty(), FOLDERTREK_TRANSLATION_TEMPLATE " is missing or empty");
        const bool found = std::any_of(texts.cbegin(), texts.cend(), [&](const SourceText& t) {
            return t.context == context && t.text == text;
        });
        QVERIFY2(found, qPrintable(context + u' ' + text));
    }

    void englishLeavesEveryTextAsWritten_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom);
        // Without a German translation of our own, our texts stay as written there too.
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
    }
    void englishLeavesEveryTextAsWritten() {
        QFETCH(QLocale, locale);
        ProgramTranslations::install(locale);
        const QList<SourceText> texts = templateTexts();
        QVERIFY(texts.size() > 1);
        for (const SourceText& text : texts) {
            if (text.plural)
                continue;  // read by their number, below
            const QByteArray context = text.context.toUtf8();
            const QByteArray source = text.text.toUtf8();
            QCOMPARE(QCoreApplication::translate(context.constData(), source.constData()),
                     text.text);
        }
    }

    // Texts with a count are plural messages, for languages whose forms differ from English's.
    void countTextsArePluralMessages_data() {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("text");
        QTest::newRow("skipped folders") << "frmMain"
                                         << "%n folder(s) could not be read and was/were skipped:";
        QTest::newRow("more skipped folders") << "frmMain"
                                              << "\n... and %n more: Show Details lists them all.";
        QTest::newRow("file size") << "modMain"
                                   << "%n bytes";
    }
    void countTextsArePluralMessages() {
        QFETCH(QString, context);
        QFETCH(QString, text);
        const QList<SourceText> texts = templateTexts();
        const bool plural = std::any_of(texts.cbegin(), texts.cend(), [&](const SourceText& t) {
            return t.context == context && t.text == text && t.plural;
        });
        QVERIFY2(plural, qPrintable(context + u' ' + text));
    }

    // In English, and in a language without a catalogue of ours, they read as they always did.
    void countTextsReadAsEnglishWritesThem_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        const QByteArray skipped = "%n folder(s) could not be read and was/were skipped:";
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const QLocale french(QLocale::French, QLocale::France);
        QTest::newRow("one folder") << english << QByteArray("frmMain") << skipped << 1
                                    << "1 folder could not be read and was skipped:";
        QTest::newRow("two folders") << english << QByteArray("frmMain") << skipped << 2
                                     << "2 folders could not be read and were skipped:";
        QTest::newRow("21 folders") << english << QByteArray("frmMain") << skipped << 21
                                    << "21 folders could not be read and were skipped:";
        QTest::newRow("one folder, French") << french << QByteArray("frmMain") << skipped << 1
                                            << "1 folder could not be read and was skipped:";
        QTest::newRow("1234 folders, French") << french << QByteArray("frmMain") << skipped << 1234
                                              << "1234 folders could not be read and were skipped:";
        QTest::newRow("one more") << english << QByteArray("frmMain")
                                  << QByteArray("\n... and %n more: Show Details lists them all.")
                                  << 1 << "\n... and 1 more: Show Details lists them all.";
        QTest::newRow("one byte") << english << QByteArray("modMain") << QByteArray("%n bytes") << 1
                                  << "1 bytes";
        QTest::newRow("1000 bytes")
            << french << QByteArray("modMain") << QByteArray("%n bytes") << 1000 << "1000 bytes";
    }
    void countTextsReadAsEnglishWritesThem() {
        QFETCH(QLocale, locale);
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, source);
        QFETCH(int, count);
        QFETCH(QString, expected);
        ProgramTranslations::install(locale);
        QCOMPARE(
            QCoreApplication::translate(context.constData(), source.constData(), nullptr, count),
            expected);
    }
};

QTEST_MAIN(ProgramTranslationsTest)
#include "test_program_translations.moc"
