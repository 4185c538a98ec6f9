// File > Save Results: the results box written as plain text or as rich text.
#include "frmMain.h"

#include "common/widgets/DriveWait.h"
#include "common/widgets/MessageBoxes.h"
#include "scan/ReportView.h"
#include "scan/SaveDialog.h"
#include "scan/core/RtfWriter.h"
#include "scan/core/SafeFileWriter.h"

#include <QFont>
#include <QFontInfo>
#include <QLineEdit>
#include <QPointer>

namespace {
constexpr int rtfChoice = 2;

// The results box's font as the font system matched it, so that the document names a real
// family ("DejaVu Sans") rather than an alias ("Sans Serif").
RtfWriter::Font rtfFontOf(const ReportView& box) {
    const QFontInfo matched(box.textFont());
    return {matched.family(), matched.pointSizeF()};
}
}  // namespace

void frmMain::mnuFileSaveInfo_Click() {
    CommonDialog1->DialogTitle = tr("Save Information");
    CommonDialog1->InitDir = Text1->text();
    CommonDialog1->Filter = tr("Text File (*.txt)|*.txt|") + tr("RTF Format (*.rtf)|*.rtf|") +
                            tr("All Files (*.*)|*.*|");
    CommonDialog1->FilterIndex = 0;
    CommonDialog1->ShowSave();
    if (CommonDialog1->FilterIndex == 0)
        return;

    // The format follows the choice alone; the name is used as the user gave it. The box's text
    // is read from its snapshot a piece at a time, composed from the report's tree as it goes,
    // and rich text is made from those pieces while it is written: a big report is never held
    // whole. The snapshot owns what it reads, whatever the window does meanwhile.
    // The writes may wait on the drive (a share whose server is gone): the window waits with
    // its input held, and not even Escape or a close gives the wait up, since the save goes on
    // regardless and its outcome has to be told. The rest of the program goes on meanwhile.
    const SharedTextSnapshot text = RichTextBox1->snapshot();
    const QString fileName = CommonDialog1->Filename;
    const bool rich = CommonDialog1->FilterIndex == rtfChoice;
    const RtfWriter::Font font = rtfFontOf(*RichTextBox1);
    const QPointer<frmMain> alive(this);
    const std::optional<QString> outcome =
        DriveWait::run<QString>({this}, DriveWait::Escape::Held, [text, fileName, rich, font] {
            if (rich) {
                RtfWriter document(text->pieces(), font);
                return SafeFileWriter::write(fileName, [&document] { return document.next(); });
            }
            return SafeFileWriter::write(fileName, text->pieces());
        });
    if (alive.isNull() || !outcome)
        return;
    const QString failure = *outcome;
    if (!failure.isEmpty()) {
        MessageBoxes::show(
            {failure, QString(), MessageBoxes::Icon::Exclamation, MessageBoxes::Buttons::Ok});
    }
}
