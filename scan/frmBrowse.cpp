#include "frmBrowse.h"

#include "common/Twips.h"
#include "common/widgets/DirListBox.h"
#include "common/widgets/DriveListBox.h"
#include "common/widgets/OwnerWindow.h"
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
    // Neither button answers Enter or Esc: the picker is left only by clicking one.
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
    try {
        Dir1->setPath(CurrentFolder::folder());
    } catch (const Failure&) {
        openFolderOfDrive(drive);
    }
    connect(Drive1, &DriveListBox::Change, this, &frmBrowse::Drive1_Change);
}

void frmBrowse::Drive1_Change() {
    const QString drive = Drive1->drive();
    if (!drive.isEmpty())
        openFolderOfDrive(drive.at(0));
}

void frmBrowse::openFolderOfDrive(QChar drive) {
    try {
        Dir1->setPath(CurrentFolder::folderOf(drive));
        return;
    } catch (const Failure&) {
    }
    try {
        Dir1->setPath(QString(drive) + QStringLiteral(":\\"));
    } catch (const Failure&) {
        Dir1->showUnreadableDrive(drive);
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
    // Esc and Enter do not leave the picker; Dir1 takes Enter for itself when it has the focus.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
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
