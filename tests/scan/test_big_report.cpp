// A text past 2 GiB in the folder-scan window: the box keeps every line (its positions and line
// counts are 64-bit), the line counter counts them all, and Save Results writes it whole as plain
// text and as rich text, leaving nothing else behind. Skipped where the machine lacks the memory
// or the disk for it.
#include "scan/ReportView.h"
#include "scan/SaveDialog.h"
#include "scan/core/RtfWriter.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxRecorder.h"
#include "support/SaveAnswer.h"
#include "support/WindowTest.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QStorageInfo>
#include <QTemporaryDir>

namespace {

constexpr qint64 lineCount = 10'500'000;
constexpr qint64 lineBytes = 213;  // with its line feed
constexpr qint64 textBytes = lineCount * lineBytes;
constexpr qint64 twoGiB = qint64(1) << 31;

// Line k of the text: a path of fixed width, the number in the middle.
QByteArray lineText(qint64 k) {
    QByteArray line = "C:\\big report\\folder " + QByteArray::number(k).rightJustified(10, '0') +
                      "\\a file with a longer name in it.txt ";
    while (line.size() < lineBytes - 1)
        line += "abcdefghij";
    line.truncate(lineBytes - 1);
    return line;
}

QByteArray wholeText() {
    QByteArray text;
    text.reserve(textBytes);
    for (qint64 k = 0; k < lineCount; ++k) {
        text += lineText(k);
        text += '\n';
    }
    return text;
}

qint64 availableMemory() {
    QFile info(QStringLiteral("/proc/meminfo"));
    if (!info.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : info.readAll().split('\n')) {
        if (line.startsWith("MemAvailable:"))
            return line.mid(13).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

QByteArray readAt(const QString& path, qint64 offset, qint64 length) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return {};
    return file.read(length);
}

}  // namespace

class BigReportTest : public WindowTest {
    Q_OBJECT

private slots:
    void initTestCase() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("a 2.2 GB report takes minutes under the sanitizers; the release build tries it");
#endif
        // The text, the box's copy of it, the rich-text pieces while it is saved, and room to
        // spare.
        if (availableMemory() < 8 * (qint64(1) << 30))
            QSKIP("this machine has too little free memory for a 2.2 GB report");
        if (QStorageInfo(QDir::tempPath()).bytesAvailable() < 6 * (qint64(1) << 30))
            QSKIP("the temporary folder has too little room for a 2.2 GB report");
    }

    void aReportPastTwoGigabytes() {
        frmMain* window = openFrame();
        ReportView* box = window->RichTextBox1;
        box->assign(wholeText());
        QCOMPARE(box->length(), textBytes);
        QCOMPARE(window->Label1->text(), QStringLiteral("Number of Lines: %1").arg(lineCount));
        QVERIFY(window->mnuFileSaveInfo->isEnabled());

        // A line past 2 GiB: found from its position, read back through the line starts, and
        // shown at the top of the box.
        const qint64 position = twoGiB + 12345;
        const qint64 line = position / lineBytes;
        const ReportDocument& document = box->document();
        QCOMPARE(document.atByte(position).line, line);
        QCOMPARE(document.lineStart(line).byte, line * lineBytes);
        QCOMPARE(document.line(line), lineText(line));
        QCOMPARE(document.text(position, 40),
                 (lineText(line) + '\n' + lineText(line + 1)).mid(position % lineBytes, 40));
        box->ensureVisible(position);
        QVERIFY(box->characterRect(position).intersects(box->viewport()->rect()));
        QCOMPARE(document.line(lineCount - 1), lineText(lineCount - 1));

        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/big-report-XXXXXX"));
        // Saves and waits for the save's outcome (false when it took too long): gigabytes to
        // write, given minutes.
        const auto save = [&](const QString& name, int choice) {
            const SaveAnswer answer(window->CommonDialog1, [&](SaveDialog& dialog) {
                dialog.Filename = folder.filePath(name);
                dialog.FilterIndex = choice;
            });
            window->mnuFileSaveInfo->trigger();
            return settled(240000);
        };

        // Plain text: the very bytes, nothing beside the file.
        QVERIFY(save(QStringLiteral("big.txt"), 1));
        QVERIFY2(m_boxes.boxes.isEmpty(), qPrintable(m_boxes.texts().join(u'\n')));
        const QString text = folder.filePath(QStringLiteral("big.txt"));
        QCOMPARE(QFileInfo(text).size(), textBytes);
        QCOMPARE(readAt(text, 0, lineBytes), lineText(0) + '\n');
        QCOMPARE(readAt(text, line * lineBytes, lineBytes), lineText(line) + '\n');
        QCOMPARE(readAt(text, textBytes - lineBytes, lineBytes + 1),
                 lineText(lineCount - 1) + '\n');
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("big.txt")});
        QFile::remove(text);

        // Rich text: the document's start (its font table names the box's font), every line one
        // paragraph of the same length, and the closing "}\n".
        QVERIFY(save(QStringLiteral("big.rtf"), 2));
        QVERIFY2(m_boxes.boxes.isEmpty(), qPrintable(m_boxes.texts().join(u'\n')));
        const QString rich = folder.filePath(QStringLiteral("big.rtf"));
        const QByteArray empty = RtfWriter::fromUtf8(QByteArray());
        const auto paragraph = [&](qint64 k) {
            const QByteArray alone = RtfWriter::fromUtf8(lineText(k) + '\n');
            return alone.mid(empty.size() - 2, alone.size() - empty.size());
        };
        const qint64 perLine = paragraph(0).size();
        const qint64 documentStart = QFileInfo(rich).size() - lineCount * perLine - 2;
        const QByteArray start = readAt(rich, 0, documentStart);
        QVERIFY2(start.startsWith("{\\rtf1") && start.contains("{\\fonttbl") &&
                     start.endsWith(' ') && start.size() < 200,
                 start.constData());
        QCOMPARE(readAt(rich, documentStart, perLine), paragraph(0));
        QCOMPARE(readAt(rich, documentStart + line * perLine, perLine), paragraph(line));
        QCOMPARE(readAt(rich, documentStart + (lineCount - 1) * perLine, perLine + 3),
                 paragraph(lineCount - 1) + "}\n");
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("big.rtf")});
    }
};

QTEST_MAIN(BigReportTest)
#include "test_big_report.moc"
