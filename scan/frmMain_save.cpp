// File > Save Results: the results box written as plain text or as rich text.
#include "frmMain.h"

#include "common/widgets/DriveWait.h"
#include "common/widgets/MessageBoxes.h"
#include "scan/ResultsBox.h"
#include "scan/SaveDialog.h"
#include "scan/core/FolderScan.h"
#include "scan/core/ReportFormat.h"
#include "scan/core/SafeFileWriter.h"

#include <QFont>
#include <QFontInfo>
#include <QLineEdit>
#include <QPointer>

namespace {

// The results box's font as the font system matched it, so that the document names a real
// family ("DejaVu Sans") rather than an alias ("Sans Serif").
RtfWriter::Font rtfFontOf(const ResultsBox& box) {
    const QFontInfo matched(box.textFont());
    return {matched.family(), matched.pointSizeF()};
}
}  // namespace

void frmMain::mnuFileSaveInfo_Click() {
    CommonDialog1->DialogTitle = tr("Save Information");
    CommonDialog1->InitDir = Text1->text();
    CommonDialog1->Filter = tr("Text File (*.txt)|*.txt|") + tr("RTF Format (*.rtf)|*.rtf|") +
                            tr("Text File, Linux paths (*.txt)|*.txt|") +
                            tr("All Files (*.*)|*.*|");
    CommonDialog1->FilterIndex = 0;
    CommonDialog1->ShowSave();
    if (CommonDialog1->FilterIndex == 0)
        return;

    // The format follows the choice alone; the name is used as the user gave it. Rich text is
    // made a piece at a time while it is written, so a big report is never held twice.
    // The box's text without a copy (a report can be gigabytes): the save runs to its end before
    // anything can change the box.
    // The writes may wait on the drive (a share whose server is gone): the window waits with
    // its input held, and not even Escape or a close gives the wait up, since the save goes on
    // regardless and its outcome has to be told. The rest of the program goes on meanwhile.
    const QByteArrayView view = RichTextBox1->view();
    const QByteArray text = QByteArray::fromRawData(view.data(), view.size());
    const QString fileName = CommonDialog1->Filename;
    const auto type = ReportFormat::SaveType(CommonDialog1->FilterIndex);
    const ReportFormat::Scan scan{&m_scan->tree(), m_scan->scanPath(),
                                  m_scan->counters().folderCount, m_scan->counters().fileCount};
    const RtfWriter::Font font = rtfFontOf(*RichTextBox1);
    const QPointer<frmMain> alive(this);
    const std::optional<QString> outcome = DriveWait::run<QString>(
        {this}, DriveWait::Escape::Held, [text, fileName, type, font, scan] {
            return SafeFileWriter::write(fileName,
                                         ReportFormat::savedContent(type, text, font, scan));
        });
    if (alive.isNull() || !outcome)
        return;
    const QString failure = *outcome;
    if (!failure.isEmpty()) {
        MessageBoxes::show(
            {failure, QString(), MessageBoxes::Icon::Exclamation, MessageBoxes::Buttons::Ok});
    }
}
