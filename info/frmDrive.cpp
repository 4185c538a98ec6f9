#include "frmDrive.h"

#include "common/DriveTexts.h"
#include "common/Twips.h"
#include "common/widgets/DriveListBox.h"
#include "common/widgets/FixedWindowLook.h"
#include "common/widgets/FormStyle.h"
#include "common/widgets/OwnerWindow.h"
#include "info/IconExtracter.h"
#include "info/core/modDriveType.h"
#include "info/core/modInfo.h"
#include "info/frmFile.h"
#include "platform/CurrentFolder.h"
#include "platform/DriveAsk.h"
#include "platform/DriveHealth.h"
#include "platform/DriveTable.h"
#include "platform/Failure.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTabBar>
#include <algorithm>

namespace {

QPointer<frmDrive>& shownDialog() {
    static QPointer<frmDrive> dialog;
    return dialog;
}

// A right-aligned caption, level with the box it names; the dialog's font throughout.
QLabel* rightLabel(const QString& caption, QWidget* parent, const QRect& place) {
    auto* label = new QLabel(caption, parent);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void widen(QWidget* widget, int extra) {
    widget->resize(widget->width() + extra, widget->height());
}

void shiftRight(QWidget* widget, int distance) {
    widget->move(widget->x() + distance, widget->y());
}

QLineEdit* lockedBox(QWidget* parent, const QRect& place) {
    auto* box = new QLineEdit(parent);
    box->setGeometry(place);
    box->setReadOnly(true);
    return box;
}

// A screen reader names a field by the caption beside it: "Free Space:" names its box "Free
// Space". The caption is the field's buddy, too, so that its access key, if any, leads there.
void nameByCaption(QWidget* field, QLabel* caption) {
    caption->setBuddy(field);
    QString name = caption->text().remove(u'&');
    if (name.endsWith(u':'))
        name.chop(1);
    field->setAccessibleName(name);
}

void setBar(QProgressBar* bar, float value, const QString& toolTip) {
    bar->setMaximum(100);
    bar->setValue(qRound(std::clamp(value, 0.0f, 100.0f)));
    bar->setToolTip(toolTip);
}

}  // namespace

frmDrive::frmDrive() : QDialog(OwnerWindow::get()) {
    setWindowTitle(tr("Drive Information"));
    // A fixed dialog border with a close button only; the close button is the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setFixedSize(Twips::size(5550, 4305));
    FixedWindowLook::keepFixed(this);
    setFont(FormStyle::msSansSerif(8.25));  // the form's default font
    buildNames();
    buildDriveFrame();
    fitCaptions();
    // Where Qt would draw the title bar (Wayland), with minimise and maximise, the dialog draws
    // its own: its title and a close box.
    FixedWindowLook::drawOwnTitleBarInPlaceOfQts(this);

    m_spaceAsk = new DriveAsk(this);
    connect(m_spaceAsk, &DriveAsk::waitingLong, this,
            [this] { txtFreeSpace->setText(DriveTexts::waiting()); });
}

frmDrive::~frmDrive() = default;

void frmDrive::buildNames() {
    Label1 = rightLabel(tr("Computer Name:"), this, Twips::rect(0, 0, 1215, 285));
    txtComputerName = lockedBox(this, Twips::rect(1320, 0, 4215, 285));
    connect(txtComputerName, &QLineEdit::textChanged, this, &frmDrive::txtComputerName_Change);
    Label2 = rightLabel(tr("User Name:"), this, Twips::rect(0, 360, 1215, 285));
    txtUserName = lockedBox(this, Twips::rect(1320, 360, 4215, 285));
    connect(txtUserName, &QLineEdit::textChanged, this, &frmDrive::txtUserName_Change);
    nameByCaption(txtComputerName, Label1);
    nameByCaption(txtUserName, Label2);

    Line1 = new QFrame(this);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    Line1->setGeometry(0, Twips::toPixels(720) - 1, Twips::toPixels(5520), 2);
}

void frmDrive::buildDriveFrame() {
    Frame1 = new QGroupBox(tr("Drive"), this);
    Frame1->setGeometry(Twips::rect(0, 840, 5535, 3375));

    Drive1 = new DriveListBox(Frame1);
    Drive1->setGeometry(Twips::rect(120, 240, 4575, 315));
    IconExtracter1 = new IconExtracter(Frame1);
    IconExtracter1->setGeometry(Twips::rect(4800, 240, 495, 495));

    Label6 = rightLabel(tr("Drive Type:"), Frame1, Twips::rect(0, 840, 975, 285));
    txtDriveType = lockedBox(Frame1, Twips::rect(1080, 840, 4215, 285));
    lblFreeSpace = rightLabel(tr("Free Space:"), Frame1, Twips::rect(0, 1200, 975, 285));
    txtFreeSpace = lockedBox(Frame1, Twips::rect(1080, 1200, 4215, 285));
    Label4 = rightLabel(tr("Used Space:"), Frame1, Twips::rect(0, 1560, 975, 285));
    txtUsedSpace = lockedBox(Frame1, Twips::rect(1080, 1560, 4215, 285));
    Label3 = rightLabel(tr("Total Size:"), Frame1, Twips::rect(0, 1920, 975, 285));
    txtTotalSize = lockedBox(Frame1, Twips::rect(1080, 1920, 4215, 285));
    nameByCaption(txtDriveType, Label6);
    nameByCaption(txtFreeSpace, lblFreeSpace);
    nameByCaption(txtUsedSpace, Label4);
    nameByCaption(txtTotalSize, Label3);
    Drive1->setAccessibleName(Frame1->title());

    // The tab strip: its tabs on top, its page area below them down to the strip's bottom.
    const QRect strip = Twips::rect(120, 2280, 5295, 975);
    TabStrip1 = new QTabBar(Frame1);
    TabStrip1->setDrawBase(false);
    TabStrip1->setExpanding(false);
    TabStrip1->addTab(tr("Space &Avaliable"));
    TabStrip1->setTabToolTip(0, tr("Free disk storage space left"));
    TabStrip1->addTab(tr("Space &Used"));
    TabStrip1->setTabToolTip(1, tr("The percentage of space used on the disk"));
    const int tabHeight = TabStrip1->sizeHint().height();
    TabStrip1->setGeometry(strip.x(), strip.y(), strip.width(), tabHeight);
    m_tabPage = new QFrame(Frame1);
    m_tabPage->setFrameShape(QFrame::StyledPanel);
    m_tabPage->setGeometry(strip.x(), strip.y() + tabHeight - 1, strip.width(),
                           strip.height() - tabHeight + 1);
    TabStrip1->raise();
    TabStrip1->setCurrentIndex(0);
    connect(TabStrip1, &QTabBar::currentChanged, this, &frmDrive::TabStrip1_Click);

    for (int index = 0; index < 2; ++index) {
        auto* bar = new QProgressBar(Frame1);
        bar->setGeometry(Twips::rect(240, 2760, 5055, 375));
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        bar->raise();
        // Each bar by the tab that shows it: "Space Avaliable", "Space Used".
        bar->setAccessibleName(TabStrip1->tabText(index).remove(u'&'));
        ProgressBar1[index] = bar;
    }
    ProgressBar1[1]->hide();

    // The list starts on the program's current drive; its changes are handled from then on.
    try {
        Drive1->setDrive(QString(CurrentFolder::drive()));
    } catch (const Failure&) {
        // The current drive left the table: the list keeps its first drive.
    }
    connect(Drive1, &DriveListBox::Change, this, &frmDrive::Drive1_Change);
}

int frmDrive::captionsExtraWidth(const QList<QLabel*>& captions) {
    int extra = 0;
    for (const QLabel* caption : captions) {
        const int needed =
            captionIndent + QFontMetrics(caption->font()).horizontalAdvance(caption->text());
        extra = qMax(extra, needed - caption->width());
    }
    return extra;
}

void frmDrive::fitCaptions() {
    // The system's face runs wider than the one the dialog was drawn with. Rather than a
    // smaller size, the captions' columns grow until the widest caption leaves the list's
    // indent at its left, and the dialog with them: what stands right of a caption moves, what
    // spans the dialog widens, so every edge keeps its place relative to the others.
    const QList<QLabel*> names{Label1, Label2};
    const QList<QLabel*> driveFacts{Label6, lblFreeSpace, Label4, Label3};
    const int extra = qMax(captionsExtraWidth(names), captionsExtraWidth(driveFacts));
    if (extra <= 0)
        return;
    for (QLabel* caption : names + driveFacts)
        widen(caption, extra);
    const QList<QWidget*> boxes{txtComputerName, txtUserName,  txtDriveType,
                                txtFreeSpace,    txtUsedSpace, txtTotalSize};
    for (QWidget* box : boxes)
        shiftRight(box, extra);
    shiftRight(IconExtracter1, extra);
    const QList<QWidget*> spanning{Line1,     Frame1,          Drive1,         TabStrip1,
                                   m_tabPage, ProgressBar1[0], ProgressBar1[1]};
    for (QWidget* control : spanning)
        widen(control, extra);
    setFixedSize(width() + extra, height());
}

void frmDrive::openModal() {
    auto* dialog = new frmDrive;
    shownDialog() = dialog;
    dialog->Form_Load();  // asks the drive's space; the answer fills the open dialog
    dialog->exec();       // closing it deletes it, and with it any question still waiting
}

frmDrive* frmDrive::openDialog() {
    return shownDialog();
}

void frmDrive::Form_Load() {
    txtComputerName->setText(modInfo::LocalComputerName());
    txtUserName->setText(modInfo::CurrentUserName());
    txtDriveType->setText(modDriveType::DriveTypeText(Drive1->drive()));
    // The dialog shows every drive's icon, by its type, from the desktop's icon theme.
    IconExtracter1->ShowDriveIcon(Drive1->drive());
    if (txtDriveType->text() != QCoreApplication::translate("modDriveType", "Removable Drive")) {
        // Loads the file info box hidden when needed; it is never shown from here.
        frmFile::box()->doFile(Drive1->drive(), Drive1->drive());
    }
    askSpace(Drive1->drive());
}

void frmDrive::askSpace(const QString& drive) {
    // Never one drive's figures under another drive's name: the fields stay empty until the
    // chosen drive answers.
    showSpace(modInfo::DriveSpace());
    const QChar letter = drive.isEmpty() ? QChar() : drive.at(0);
    QByteArray hostDrive = "/";
    if (const DriveTable::Drive* found = DriveTable::current().find(letter))
        hostDrive = DriveHealth::driveOf(found->hostRootPath());
    // Free space may wait on the drive (a server that is gone): the dialog goes on answering
    // meanwhile, and a drive that does not answer reads as one that cannot tell its space.
    m_spaceAsk->ask<modInfo::DriveSpace>(
        hostDrive, [letter] { return modInfo::ShowDriveSpace(letter); },
        [this](const modInfo::DriveSpace& space) { showSpace(space); },
        [this] { showSpace(modInfo::spaceNotAvailable()); });
}

void frmDrive::showSpace(const modInfo::DriveSpace& space) {
    txtFreeSpace->setText(space.freeText);
    txtUsedSpace->setText(space.usedText);
    txtTotalSize->setText(space.totalText);
    setBar(ProgressBar1[0], space.freeShare, space.freeToolTip);
    setBar(ProgressBar1[1], space.usedShare, space.usedToolTip);
}

void frmDrive::Drive1_Change() {
    Form_Load();
}

void frmDrive::TabStrip1_Click() {
    switch (TabStrip1->currentIndex() + 1) {
        case 1:
            ProgressBar1[0]->setVisible(true);
            ProgressBar1[1]->setVisible(false);
            break;
        case 2:
            ProgressBar1[1]->setVisible(true);
            ProgressBar1[0]->setVisible(false);
            break;
        default:
            break;
    }
}

void frmDrive::txtComputerName_Change() {
    if (txtComputerName->text().size() == modInfo::nameBufferLength)
        txtComputerName->setText(tr("Computer Name not detected"));
}

void frmDrive::txtUserName_Change() {
    if (txtUserName->text().size() == modInfo::nameBufferLength)
        txtUserName->setText(tr("Username not detected"));
}

void frmDrive::keyPressEvent(QKeyEvent* event) {
    // Escape gives up a wait for the drive's space; otherwise it closes the dialog as its close
    // button does (QDialog's own Escape would only hide it, skipping the closing steps).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (m_spaceAsk->isWaiting()) {
            m_spaceAsk->giveUp();
            showSpace(modInfo::spaceNotAvailable());
            return;
        }
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
