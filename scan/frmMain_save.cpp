// File > Save Results: the results box written as plain text or as rich text.
#include "frmMain.h"

#include "common/MessageBoxes.h"
#include "scan/ResultsBox.h"
#include "scan/RtfWriter.h"
#include "scan/SafeFileWriter.h"
#include "scan/SaveDialog.h"

#include <QLineEdit>

namespace {
constexpr int rtfChoice = 2;
}

void frmMain::mnuFileSaveInfo_Click() {
    CommonDialog1->DialogTitle = QStringLiteral("Save Information");
    CommonDialog1->InitDir = Text1->text();
    CommonDialog1->Filter = QStringLiteral("Text File (*.txt)|*.txt|") +
                            QStringLiteral("RTF Format (*.rtf)|*.rtf|") +
                            QStringLiteral("All Files (*.*)|*.*|");
    CommonDialog1->FilterIndex = 0;
    CommonDialog1->ShowSave();
    if (CommonDialog1->FilterIndex == 0)
        return;

    // The format follows the choice alone; the name is used as the user gave it.
    const QByteArray text = RichTextBox1->bytes();
    const QByteArray content =
        CommonDialog1->FilterIndex == rtfChoice ? RtfWriter::fromUtf8(text) : text;
    const QString failure = SafeFileWriter::write(CommonDialog1->Filename, content);
    if (!failure.isEmpty()) {
        MessageBoxes::show(
            {failure, QString(), MessageBoxes::Icon::Exclamation, MessageBoxes::Buttons::Ok});
    }
}
