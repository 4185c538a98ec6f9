#include "frmBrowse.h"

#include "common/Twips.h"
#include "common/widgets/DirListBox.h"
#include "common/widgets/DriveListBox.h"
#include "common/widgets/OwnerWindow.h"
#include "common/widgets/TextFit.h"
#include "platform/CurrentFolder.h"
#include "platform/Failure.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

QPointer<frmBrowse>& loadedPicker() {
    static QPointer<frmBrowse> picker;
    return picker;
}

QPushButton* plainButton(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    // Neither button answers Enter: Esc is Cancel's (keyPressEvent), Enter opens a folder.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace

frmBrowse::frmBrowse() : QDialog(OwnerWindow::get()) {
    setWindowTitle(tr("Select Folder"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    resize(Twips::size(4140, 5910));

    Frame1 = new QGroupBox(tr("Browse for Folder..."), this);
    Frame1->setGeometry(Twips::rect(0, 0, 3975, 5895));

    Drive1 = new DriveListBox(Frame1);
    Drive1->setAccessibleName(tr("Drive"));
    Drive1->setGeometry(Twips::rect(120, 240, 3735, 315));
    // On Linux a screen reader names a drop-down list by its label and hears its own name as
    // the entry chosen; the design draws no label, so one that is not shown names the list.
    auto* driveLabel = new QLabel(tr("Drive"), Frame1);
    driveLabel->setBuddy(Drive1);
    driveLabel->hide();

    Dir1 = new DirListBox(Frame1);
    Dir1->setAccessibleName(tr("Folder"));
    Dir1->setGeometry(Twips::rect(120, 600, 3735, 4815));

    Command2 = plainButton(tr("Cancel"), Frame1);
    Command2->setGeometry(Twips::rect(120, 5520, 1095, 255));
    connect(Command2, &QPushButton::clicked, this, &frmBrowse::Command2_Click);

    Command1 = plainButton(tr("Ok"), Frame1);
    Command1->setGeometry(Twips::rect(2760, 5520, 1095, 255));
    connect(Command1, &QPushButton::clicked, this, &frmBrowse::Command1_Click);
    // Captions wider than their buttons (a larger font, a translation) widen them.
    TextFit::fitRow({Command2, Command1}, Command1->x() + Command1->width());

    connect(Dir1, &DirListBox::listed, this, &frmBrowse::Dir1_Listed);
    connect(Dir1, &DirListBox::openFailed, this, &frmBrowse::Dir1_OpenFailed);
    connect(Dir1, &DirListBox::waitingLong, this, &frmBrowse::readyToShow);

    setTabOrder(Drive1, Dir1);
    setTabOrder(Dir1, Command2);
    setTabOrder(Command2, Command1);
}

frmBrowse::~frmBrowse() = default;

frmBrowse* frmBrowse::picker() {
    if (loadedPicker().isNull()) {
        auto* picker = new frmBrowse;
        loadedPicker() = picker;
        picker->Form_Load();
    }
    return loadedPicker();
}

bool frmBrowse::isLoaded() {
    return !loadedPicker().isNull();
}

void frmBrowse::Form_Load() {
    // The borderless window shows exactly its frame.
    setFixedSize(Frame1->size());
    // The lists start on the program's current drive and folder; the drive list's change
    // handling is connected only afterwards, so that loading opens one folder, not two.
    const QChar drive = CurrentFolder::drive();
    try {
        Drive1->setDrive(QString(drive));
    } catch (const Failure&) {
        // The current drive left the table (a test or a removed mount): the list keeps its first.
    }
    m_opening = Opening::CurrentFolder;
    m_openingDrive = drive;
    Dir1->setPath(CurrentFolder::folder());
    connect(Drive1, &DriveListBox::Change, this, &frmBrowse::Drive1_Change);
}

void frmBrowse::Drive1_Change() {
    const QString drive = Drive1->drive();
    if (!drive.isEmpty())
        openFolderOfDrive(drive.at(0));
}

void frmBrowse::openFolderOfChosenDrive() {
    Drive1_Change();
}

void frmBrowse::openFolderOfDrive(QChar drive) {
    m_opening = Opening::DrivesFolder;
    m_openingDrive = drive;
    Dir1->setPath(CurrentFolder::folderOf(drive));
}

void frmBrowse::openRootOfDrive(QChar drive) {
    m_opening = Opening::DrivesRoot;
    m_openingDrive = drive;
    Dir1->setPath(QString(drive) + QStringLiteral(":\\"));
}

void frmBrowse::openTarget(const QString& text) {
    m_opening = Opening::Target;
    Dir1->setPath(text);
}

bool frmBrowse::isReady() const {
    return m_opening == Opening::Nothing && !Dir1->isWaiting();
}

void frmBrowse::Dir1_Listed() {
    m_opening = Opening::Nothing;
    emit readyToShow();
}

void frmBrowse::Dir1_OpenFailed(const Failure& failure) {
    const Opening failed = m_opening;
    m_opening = Opening::Nothing;
    switch (failed) {
        case Opening::CurrentFolder:
            openFolderOfDrive(m_openingDrive);
            return;
        case Opening::DrivesFolder:
            openRootOfDrive(m_openingDrive);
            return;
        case Opening::DrivesRoot:
            Dir1->showUnreadableDrive(m_openingDrive);
            emit readyToShow();
            return;
        case Opening::Target:
            emit targetFailed(failure);
            return;
        case Opening::Nothing:
            return;
    }
}

std::optional<QString> frmBrowse::showModal() {
    std::optional<QString> chosen;
    // The answer is caught while the picker lives: exec() deletes it before it returns, and the
    // connection goes with it.
    connect(this, &frmBrowse::folderChosen, this,
            [&chosen](const QString& folder) { chosen = folder; });
    // QDialog centres a window on its owner, the frame, when it is first shown.
    exec();
    return chosen;
}

void frmBrowse::unload() {
    if (frmBrowse* loaded = loadedPicker()) {
        loadedPicker() = nullptr;
        loaded->m_leaving = true;
        loaded->close();
    }
}

void frmBrowse::Command1_Click() {
    emit folderChosen(Dir1->path());
    leave();
}

void frmBrowse::Command2_Click() {
    leave();
}

void frmBrowse::leave() {
    // Unloaded at once: the next Browse loads a fresh picker even before this one is deleted.
    if (loadedPicker() == this)
        loadedPicker() = nullptr;
    m_leaving = true;
    close();
}

void frmBrowse::keyPressEvent(QKeyEvent* event) {
    // Esc gives up a listing that waits on its drive; otherwise it answers as Cancel does, as in
    // every other dialog of the program. Enter does not leave the picker: Dir1 takes it for
    // itself when it has the focus.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        if (Dir1->isWaiting())
            Dir1->giveUp();
        else
            Command2_Click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmBrowse::closeEvent(QCloseEvent* event) {
    // Without a title bar or control box, only the two buttons close the picker.
    if (!m_leaving) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
