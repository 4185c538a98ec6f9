// The folder-scan window's menu bar and its smaller commands.
#include "frmMain.h"

#include "common/ProgramEnd.h"
#include "common/widgets/MessageBoxes.h"
#include "help/frmAbout.h"
#include "help/frmWebHelp.h"
#include "info/frmDrive.h"
#include "info/frmFile.h"
#include "platform/Failure.h"
#include "platform/WinPath.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>

namespace {

// The question shows this much of the clipboard: lines of at most this many characters (a
// longer one goes on over the next lines), so that the box fits the screen and is laid out at
// once even for megabytes of text.
constexpr int previewLines = 12;
constexpr qsizetype previewLineLength = 80;

}  // namespace

QString frmMain::clipboardPreview(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    while (lines.size() < previewLines) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        const qsizetype length = qMin(end - start, previewLineLength);
        lines << text.mid(start, length);
        start += length;
        if (start == end)
            ++start;  // past the line feed
        if (start > text.size())
            return lines.join(u'\n');  // all of it
    }
    // Nothing left out but a last line feed: the text as it is, ending in its line feed.
    if (start == text.size() && text.endsWith(u'\n'))
        return lines.join(u'\n') + u'\n';
    lines << QStringLiteral("\u2026");
    return lines.join(u'\n');
}

void frmMain::buildMenus() {
    auto item = [this](QMenu* menu, const QString& caption, void (frmMain::*handler)()) {
        QAction* action = menu->addAction(caption);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };

    mnuFile = new QMenu(tr("&File"), this);
    mnuFileNew = item(mnuFile, tr("&New"), &frmMain::mnuFileNew_Click);
    mnuFileSaveInfo = item(mnuFile, tr("&Save Results"), &frmMain::mnuFileSaveInfo_Click);
    mnuFileSaveInfo->setEnabled(false);
    mnuFile->addSeparator();
    mnuFileClose = item(mnuFile, tr("&Close Window"), &frmMain::mnuFileClose_Click);
    mnuFile->addSeparator();
    mnuFileExit = item(mnuFile, tr("&Exit"), &frmMain::mnuFileExit_Click);

    mnuView = new QMenu(tr("&View"), this);
    mnuViewFileInfoBox = mnuView->addAction(tr("&File Info Box"));
    mnuViewFileInfoBox->setCheckable(true);
    // The tick is set by the command itself, not by Qt's own toggling.
    connect(mnuViewFileInfoBox, &QAction::triggered, this, [this](bool ticked) {
        mnuViewFileInfoBox->setChecked(!ticked);
        mnuViewFileInfoBox_Click();
    });
    mnuViewLineCounter = mnuView->addAction(tr("&Line Counter"));
    mnuViewLineCounter->setCheckable(true);
    mnuViewLineCounter->setChecked(true);
    connect(mnuViewLineCounter, &QAction::triggered, this, [this](bool ticked) {
        mnuViewLineCounter->setChecked(!ticked);
        mnuViewLineCounter_Click();
    });
    mnuView->addSeparator();
    mnuViewDriveInfo = mnuView->addAction(tr("&Drive Information"));
    connect(mnuViewDriveInfo, &QAction::triggered, this, [] { frmDrive::openModal(); });

    mnuGot = new QMenu(tr("&Goto"), this);
    mnuGotoBrowse = item(mnuGot, tr("&Browse..."), &frmMain::Command2_Click);
    mnuGotoLoad = item(mnuGot, tr("&Load from Clipboard"), &frmMain::mnuGotoLoad_Click);

    mnuSearch = new QAction(tr("&Search"), this);
    connect(mnuSearch, &QAction::triggered, this, &frmMain::Command1_Click);

    mnuAbout = new QMenu(tr("&About"), this);
    mnuAboutHelp = mnuAbout->addAction(tr("&Help"));
    connect(mnuAboutHelp, &QAction::triggered, this, [] { frmWebHelp::showHelp(); });
    mnuAbout->addSeparator();
    mnuAboutAbout = mnuAbout->addAction(tr("&About"));
    connect(mnuAboutAbout, &QAction::triggered, this, [] { frmAbout::showModal(); });

    // The keys every desktop program answers, shown in the menus. The active window's menus
    // stand in the frame's menu bar alone, so no two windows' keys meet there.
    mnuFileNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFileSaveInfo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFileClose->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    mnuFileExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    mnuGotoLoad->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    mnuSearch->setShortcut(QKeySequence(Qt::Key_F5));
    mnuAboutHelp->setShortcut(QKeySequence(Qt::Key_F1));
}

QList<QAction*> frmMain::menuBarActions() const {
    return {mnuFile->menuAction(), mnuView->menuAction(), mnuGot->menuAction(), mnuSearch,
            mnuAbout->menuAction()};
}

void frmMain::mnuFileNew_Click() {
    emit newWindowWanted();
}

void frmMain::mnuFileClose_Click() {
    if (m_subWindow != nullptr) {
        m_subWindow->close();
    } else {
        close();
    }
}

void frmMain::mnuFileExit_Click() {
    ProgramEnd::endNow();
}

void frmMain::mnuViewFileInfoBox_Click() {
    if (mnuViewFileInfoBox->isChecked()) {
        mnuViewFileInfoBox->setChecked(false);
        frmFile::unload();  // the box announces its closing: the primary window unticks too
        return;
    }
    // Shown from here, the box ticks this window's item alone (the primary window's only when
    // this is the primary window).
    frmFile::openBesideFrame();
    mnuViewFileInfoBox->setChecked(true);
    frmFile::focusFrame();
}

void frmMain::mnuViewLineCounter_Click() {
    const bool shown = mnuViewLineCounter->isChecked();
    Label1->setVisible(!shown);
    mnuViewLineCounter->setChecked(!shown);
}

void frmMain::mnuGotoLoad_Click() {
    if (isScanning())
        return;  // the scanning window takes no command that writes its path box
    try {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard == nullptr)
            throw Failure::fromNumber(ErrorNumber::DeviceUnavailable);
        const QString offered = clipboardPreview(clipboard->text());
        const MessageBoxes::Answer answer = MessageBoxes::show(
            {tr("Do you want to set the folder to browse as:\n") + offered,
             tr("Load from Clipboard"), MessageBoxes::Icon::None, MessageBoxes::Buttons::YesNo});
        if (answer == MessageBoxes::Answer::Yes)
            writePathBox(WinPath::windowsFormOf(clipboard->text()));
    } catch (const Failure& failure) {
        MessageBoxes::showUnexpectedError(failure);
    }
}
