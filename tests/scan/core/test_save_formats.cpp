#include "scan/core/RtfWriter.h"
#include "scan/core/SafeFileWriter.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The part of a document between the fixed start and the closing brace.
QByteArray body(const QByteArray& document) {
    const QByteArray empty = RtfWriter::fromUtf8(QByteArray());
    const qsizetype startLength = empty.size() - 2;  // empty = start + "}\n"
    if (!document.startsWith(empty.left(startLength)) || !document.endsWith("}\n"))
        return "?";
    return document.mid(startLength, document.size() - startLength - 2);
}

// unrtf's numeric character references back to UTF-8, with UTF-16 halves joined.
QByteArray decodeReferences(const QByteArray& text) {
    QString out;
    const QString in = QString::fromUtf8(text);
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in.at(i) == u'&' && i + 1 < in.size() && in.at(i + 1) == u'#') {
            const qsizetype end = in.indexOf(u';', i);
            bool ok = false;
            const int unit = in.mid(i + 2, end - i - 2).toInt(&ok);
            if (end > 0 && ok) {
                out += QChar(char16_t(unit));
                i = end;
                continue;
            }
        }
        out += in.at(i);
    }
    return out.toUtf8();
}

}  // namespace

class SaveFormatsTest : public QObject {
    Q_OBJECT

private slots:
    // The one font of the document and its size in half points, as the caller gives them.
    void documentFrame_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("pointSize");
        QTest::addColumn<QByteArray>("fontEntry");
        QTest::addColumn<QByteArray>("size");
        QTest::newRow("sans-serif 8 pt")
            << "DejaVu Sans" << 8.0 << QByteArray("DejaVu Sans") << QByteArray("\\fs16 ");
        QTest::newRow("half a point") << "Liberation Serif" << 10.5
                                      << QByteArray("Liberation Serif") << QByteArray("\\fs21 ");
        QTest::newRow("characters an entry cannot hold as they stand")
            << "Ünï {x};\t" << 12.0 << QByteArray("{\\u220?}n{\\u239?} \\{x\\}")
            << QByteArray("\\fs24 ");
        QTest::newRow("no size known")
            << "Sans" << -1.0 << QByteArray("Sans") << QByteArray("\\fs20 ");
        QTest::newRow("absurd size")
            << "Sans" << 1e12 << QByteArray("Sans") << QByteArray("\\fs32767 ");
    }
    void documentFrame() {
        QFETCH(QString, family);
        QFETCH(double, pointSize);
        QFETCH(QByteArray, fontEntry);
        QFETCH(QByteArray, size);
        const QByteArray document = RtfWriter::fromUtf8("x\n", {family, pointSize});
        const QByteArray start = "{\\rtf1\\ansi\\ansicpg1252\\deff0 {\\fonttbl{\\f0\\fnil " +
                                 fontEntry + ";}}\n\\uc1\\pard\\plain\\f0" + size;
        QCOMPARE(document, start + "x\\par\n}\n");
    }

    void defaultFontIsCourierNew10() {
        QVERIFY(RtfWriter::fromUtf8("x").startsWith(
            "{\\rtf1\\ansi\\ansicpg1252\\deff0 {\\fonttbl{\\f0\\fnil Courier New;}}\n"
            "\\uc1\\pard\\plain\\f0\\fs20 "));
    }

    void escapes_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("plain") << QByteArray("abc") << QByteArray("abc");
        QTest::newRow("backslash and braces")
            << QByteArray("a\\b{c}") << QByteArray("a\\\\b\\{c\\}");
        QTest::newRow("line feeds")
            << QByteArray("a\n\nb\n") << QByteArray("a\\par\n\\par\nb\\par\n");
        QTest::newRow("last line without line feed")
            << QByteArray("a\nb") << QByteArray("a\\par\nb");
        QTest::newRow("e acute") << QByteArray("caf\xc3\xa9") << QByteArray("caf{\\u233?}");
        QTest::newRow("euro sign") << QByteArray("\xe2\x82\xac") << QByteArray("{\\u8364?}");
        QTest::newRow("run of non-ASCII in one group")
            << QByteArray("\xc3\xa9\xc3\xa9x\xe2\x82\xac")
            << QByteArray("{\\u233?\\u233?}x{\\u8364?}");
        QTest::newRow("above U+7FFF is negative")
            << QByteArray("\xef\x9d\x9c") << QByteArray("{\\u-2212?}");
        QTest::newRow("beyond U+FFFF as two halves")
            << QByteArray("\xf0\x9f\x98\x80") << QByteArray("{\\u-10179?\\u-8704?}");
        QTest::newRow("invalid byte") << QByteArray("a\xff") << QByteArray("a{\\u-3?}");
        QTest::newRow("cut-off sequence")
            << QByteArray("a\xe2\x82") << QByteArray("a{\\u-3?\\u-3?}");
        QTest::newRow("tab") << QByteArray("a\tb") << QByteArray("a\\tab b");
        QTest::newRow("control character") << QByteArray("a\x01") << QByteArray("a\\'01");
        QTest::newRow("single space") << QByteArray("a b") << QByteArray("a b");
        QTest::newRow("run of spaces") << QByteArray("a  b") << QByteArray("a\\'20\\'20b");
        QTest::newRow("leading and trailing spaces")
            << QByteArray(" a \n") << QByteArray("\\'20a\\'20\\par\n");
        QTest::newRow("report line 4")
            << QByteArray("            C:\\") << QByteArray("\\'20").repeated(12) + "C:\\\\";
    }
    void escapes() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        QCOMPARE(body(RtfWriter::fromUtf8(text)), expected);
    }

    // A big text is handed out in pieces of whole lines; each line comes out as it would alone,
    // wherever the pieces end, also when the text itself arrives in pieces cut anywhere.
    void piecesComeOutAsTheWholeText_data() {
        QTest::addColumn<qsizetype>("sourcePiece");
        QTest::newRow("text whole") << qsizetype(0);
        QTest::newRow("text in pieces cut inside characters") << qsizetype(1000003);
        QTest::newRow("text in pieces of one byte at a time, now and then") << qsizetype(-1);
    }
    void piecesComeOutAsTheWholeText() {
        QFETCH(qsizetype, sourcePiece);
        // Almost every place in this line is one where a cut would show (inside a character,
        // inside a run of them, beside a lone space).
        const QByteArray line = "\xc3\xa9 \xc3\xa9 \xc3\xa9\n";
        const QByteArray lineBody = body(RtfWriter::fromUtf8(line));
        const int lines = 21 * 1024 * 1024 / int(line.size());  // some 21 MB
        const QByteArray text = line.repeated(lines);
        qsizetype given = 0;
        int calls = 0;
        const auto source = [&text, &given, &calls, sourcePiece] {
            const qsizetype length = sourcePiece > 0 ? sourcePiece : (++calls % 3 == 0 ? 1 : 4099);
            const QByteArray piece = text.mid(given, length);
            given += piece.size();
            return piece;
        };
        RtfWriter writer = sourcePiece == 0 ? RtfWriter(text, {QStringLiteral("Sans"), 9})
                                            : RtfWriter(source, {QStringLiteral("Sans"), 9});
        QByteArrayList pieces;
        for (QByteArray piece = writer.next(); !piece.isEmpty(); piece = writer.next())
            pieces << piece;
        QVERIFY2(pieces.size() >= 4, qPrintable(QString::number(pieces.size())));
        QCOMPARE(pieces.constFirst(),
                 QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0 {\\fonttbl{\\f0\\fnil Sans;}}\n"
                            "\\uc1\\pard\\plain\\f0\\fs18 "));
        QVERIFY(pieces.constLast().endsWith(lineBody + "}\n"));
        const QByteArray joined = pieces.mid(1).join();
        QCOMPARE(joined.size(), lineBody.size() * lines + 2);
        QVERIFY(joined == lineBody.repeated(lines) + "}\n");
        QVERIFY(writer.next().isEmpty());
    }

    // unrtf reads the document back to the same text (its plain-text output, with characters
    // beyond ASCII as numeric references).
    void readBackByUnrtf() {
        const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
        if (unrtf.isEmpty())
            QSKIP("unrtf is not installed");
        QTemporaryDir dir;
        QFile textConf(QStringLiteral("/usr/share/unrtf/text.conf"));
        if (!textConf.open(QIODevice::ReadOnly))
            QSKIP("unrtf's text.conf is missing");
        QFile conf(dir.filePath(QStringLiteral("plain.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(textConf.readAll() + "unisymbol_print\n\t&#%;\n");
        conf.close();

        const QByteArray text =
            "-----------Foldertrek RESULTS-----------\n\nDrive Scanned:\n            C:\\\n"
            "Number of Folders:\n           2\n\n"
            "C:\\\nC:\\Ärger {draft}\\a b.txt\nC:\\x  y\\€ \xf0\x9f\x98\x80 Жх\\\\odd\n";
        const QString rtfPath = dir.filePath(QStringLiteral("report.rtf"));
        QCOMPARE(SafeFileWriter::write(rtfPath, RtfWriter::fromUtf8(text)), QString());

        QProcess process;
        process.start(unrtf, {QStringLiteral("-P"), dir.path(), QStringLiteral("-t"),
                              QStringLiteral("plain"), rtfPath});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        const QByteArray output = process.readAllStandardOutput();
        const QByteArray bodyStart = "\n-----------------\n";
        const qsizetype at = output.indexOf(bodyStart);
        QVERIFY2(at >= 0, output.constData());
        QCOMPARE(decodeReferences(output.mid(at + bodyStart.size())), text);
    }
};

QTEST_GUILESS_MAIN(SaveFormatsTest)
#include "test_save_formats.moc"
