// File > Save Results: the results box written as plain text or as rich text.
#include "frmMain.h"

#include "platform/DriveAsk.h"
#include "platform/DriveHealth.h"
#include "scan/SaveInProgress.h"
#include "common/DriveTexts.h"
#include "common/widgets/MessageBoxes.h"
#include "scan/ReportView.h"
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
RtfWriter::Font rtfFontOf(const ReportView& box) {
    const QFontInfo matched(box.textFont());
    return {matched.family(), matched.pointSizeF()};
}
}  // namespace

void frmMain::mnuFileSaveInfo_Click() {
    if (isSaving() || isScanning())
        return;  // reached by its menu item in the frame's menu bar meanwhile
    CommonDialog1->DialogTitle = tr("Save Information");
    CommonDialog1->InitDir = Text1->text();
    CommonDialog1->Filter = tr("Text File (*.txt)|*.txt|") + tr("RTF Format (*.rtf)|*.rtf|") +
                            tr("Text File, Linux paths (*.txt)|*.txt|") +
                            tr("All Files (*.*)|*.*|");
    CommonDialog1->FilterIndex = 0;
    CommonDialog1->ShowSave();
    if (CommonDialog1->FilterIndex == 0)
        return;

    // The format follows the choice alone; the name is used as the user gave it, resolved here.
    const SafeFileWriter::Target target = SafeFileWriter::targetOf(CommonDialog1->Filename);
    if (!target.failure.isEmpty()) {
        endSave(target.failure);
        return;
    }
    // The writes may wait on the drive (a share whose server is gone): the save runs on a thread
    // of its own, on a snapshot of the box that it owns, so nothing the window does meanwhile can
    // change what it writes. Escape or closing the window gives it up.
    const SharedTextSnapshot text = RichTextBox1->snapshot();
    const auto type = ReportFormat::SaveType(CommonDialog1->FilterIndex);
    const RtfWriter::Font font = rtfFontOf(*RichTextBox1);
    // Linux paths are composed afresh from the scan's tree, which the save shares: a later scan
    // of the window makes a new one.
    const std::shared_ptr<const FolderTree> tree = m_scan->sharedTree();
    const ReportFormat::Scan scan{tree.get(), m_scan->scanPath(), m_scan->counters().folderCount,
                                  m_scan->counters().fileCount};
    m_save = std::make_unique<SaveInProgress>();
    m_save->ask = new DriveAsk(this);
    m_save->shownName = target.shown;
    connect(m_save->ask, &DriveAsk::waitingLong, this, [this] {
        if (!m_save)
            return;
        auto* notice = new QLabel(
            tr("Saving: waiting for the drive\u2026 (Esc to stop)"), RichTextBox1);
        notice->setAutoFillBackground(true);
        notice->setMargin(4);
        notice->adjustSize();
        notice->move(qMax(0, RichTextBox1->width() - notice->width() - 24), 4);
        notice->show();
        m_save->notice = notice;
    });
    const std::shared_ptr<SaveTicket> ticket = m_save->ticket;
    const HostFileWriter::MayGoOn mayGoOn = [ticket](bool placing) {
        // Each piece written is the drive answering.
        if (DriveHealth::Call* onDrive = DriveHealth::Call::onThisThread())
            onDrive->answered();
        return ticket->mayGoOn(placing);
    };
    m_save->ask->ask<QString>(
        DriveHealth::driveOf(target.host),
        [text, target, type, font, scan, tree, mayGoOn] {
            try {
                // The box's text is read from its snapshot a piece at a time, composed from the
                // report's tree as it goes: a big report is never held whole.
                if (type == ReportFormat::SaveType::RichText) {
                    RtfWriter document(text->pieces(), font);
                    return SafeFileWriter::write(
                        target, [&document] { return document.next(); }, mayGoOn);
                }
                if (type == ReportFormat::SaveType::HostText && !tree->isEmpty()) {
                    return SafeFileWriter::write(
                        target,
                        ReportFormat::contentOf(ReportFormat::Format::PlainText, scan,
                                                ReportSpelling::Host, font),
                        mayGoOn);
                }
                return SafeFileWriter::write(target, text->pieces(), mayGoOn);
            } catch (const std::bad_alloc&) {
                return tr("The file \"%1\" could not be written.").arg(target.shown) + u'\n' +
                       tr("There is not enough memory.");
            }
        },
        [this](QString failure) { endSave(failure); },
        [this, ticket] {
            const bool notPlaced = ticket->giveUp();
            const QString shown = m_save->shownName;
            endSave(QString());
            MessageBoxes::inform(
                DriveTexts::notAnswering(shown) + u'\n' +
                (notPlaced ? tr("The results were not saved.")
                           : tr("It is not known whether the results were saved.")));
        });
}

bool frmMain::isSaving() const {
    return m_save != nullptr;
}

void frmMain::endSave(const QString& failure) {
    if (m_save) {
        delete m_save->notice.data();
        m_save->ask->deleteLater();
        m_save.reset();
    }
    if (!failure.isEmpty()) {
        MessageBoxes::show(
            {failure, QString(), MessageBoxes::Icon::Exclamation, MessageBoxes::Buttons::Ok});
    }
}

void frmMain::stopSave(bool tell) {
    if (!m_save)
        return;
    // The thread may still be waiting on its drive: it writes on when that answers, then
    // removes what it wrote instead of putting the file in place.
    const bool notPlaced = m_save->ticket->giveUp();
    m_save->ask->giveUp();
    endSave(QString());
    if (tell) {
        MessageBoxes::inform(notPlaced ? tr("The results were not saved.")
                                       : tr("It is not known whether the results were saved: "
                                            "the file was being put in place."));
    }
}
