// File > Save Results: the results box written as plain text or as rich text.
#include "frmMain.h"

#include "common/MessageBoxes.h"
#include "scan/ResultsBox.h"
#include "scan/RtfWriter.h"
#include "scan/SafeFileWriter.h"
#include "scan/SaveDialog.h"

#include <QFont>
#include <QFontInfo>
#include <QLineEdit>

namespace {
constexpr int rtfChoice = 2;

// The font the results box draws its text in: the editor's first style, which is the only one
// its text uses (the widget's own font where the editor names none), as the font system matched
// it, so that the document names a real family ("DejaVu Sans") rather than an alias ("Sans Serif").
RtfWriter::Font textFontOf(const ResultsBox& box) {
    constexpr int textStyle = 0;
    QFont requested = box.font();
    const long length = box.SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, textStyle,
                                          static_cast<void*>(nullptr));
    if (length > 0) {
        QByteArray family(length + 1, '\0');
        box.SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, textStyle,
                          static_cast<void*>(family.data()));
        requested.setFamily(QString::fromUtf8(family.constData()));
    }
    const long hundredths =
        box.SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZEFRACTIONAL, textStyle);
    if (hundredths > 0)
        requested.setPointSizeF(hundredths / 100.0);
    const QFontInfo matched(requested);
    return {matched.family(), matched.pointSizeF()};
}
}  // namespace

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
    const QByteArray content = CommonDialog1->FilterIndex == rtfChoice
                                   ? RtfWriter::fromUtf8(text, textFontOf(*RichTextBox1))
                                   : text;
    const QString failure = SafeFileWriter::write(CommonDialog1->Filename, content);
    if (!failure.isEmpty()) {
        MessageBoxes::show(
            {failure, QString(), MessageBoxes::Icon::Exclamation, MessageBoxes::Buttons::Ok});
    }
}
