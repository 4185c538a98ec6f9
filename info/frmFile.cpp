#include "frmFile.h"

#include "common/DriveTexts.h"
#include "common/Settings.h"
#include "common/Twips.h"
#include "common/modMain.h"
#include "common/widgets/FixedWindowLook.h"
#include "common/widgets/FormStyle.h"
#include "common/widgets/LinkLabel.h"
#include "common/widgets/MessageBoxes.h"
#include "common/widgets/OwnerWindow.h"
#include "common/widgets/StandInLabel.h"
#include "common/widgets/TextFit.h"
#include "common/widgets/WindowSystem.h"
#include "info/FileBoxAnnouncer.h"
#include "info/FileBoxCaption.h"
#include "info/IconExtracter.h"
#include "info/core/FileBoxPlace.h"
#include "platform/DriveAsk.h"
#include "platform/DriveHealth.h"
#include "platform/WinPath.h"
#include "platform/desktop/DocumentOpener.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

namespace {

QPointer<frmFile>& loadedBox() {
    static QPointer<frmFile> box;
    return box;
}

const QString initialTarget = QStringLiteral("C:\\Personal Files");

// The "Open" link's pointing hand, 32 x 32 with its hot spot at the finger tip (12, 1), drawn
// from the picture made for the screen's density. X11 takes a cursor's hot spot in the picture's
// own pixels; the other platforms in device-independent ones.
QCursor pointingHand(qreal ratio) {
    QPixmap hand(ratio > 1.0 ? QStringLiteral(":/info/PointingHand@2x.xpm")
                             : QStringLiteral(":/info/PointingHand.xpm"));
    const int side = qRound(32 * ratio);
    if (hand.width() != side)
        hand = hand.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    hand.setDevicePixelRatio(ratio);
    const qreal hotSpotScale =
        QGuiApplication::platformName() == QLatin1String("xcb") ? ratio : 1.0;
    return QCursor(hand, qRound(12 * hotSpotScale), qRound(1 * hotSpotScale));
}

// The drive a Windows path's item lies on, for a question about it; the host root's when the
// text names no drive's item (the question then finds nothing, at once).
QByteArray driveOfItem(const QString& path) {
    try {
        return DriveHealth::driveOf(WinPath::resolve(path).hostPath());
    } catch (...) {
        return QByteArrayLiteral("/");
    }
}

}  // namespace

struct frmFile::Facts {
    IconExtracter::PathFacts icon;
    std::optional<QString> size;
};

frmFile::frmFile() {
    setWindowTitle(tr("File"));
    // A small caption bar with a close button only; never in the taskbar; no owner.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(Twips::size(2145, 1275));
    // Where Qt draws the title bar itself it needs more room for "File" than the design gives;
    // Form_Load then centres the icon and the caption in the wider box.
    FixedWindowLook::fitTitle(this);
    // A minimised box would vanish with no taskbar entry while View > File Info Box stayed
    // ticked: it closes instead, so the tick follows and the View menu brings it back.
    FixedWindowLook::keepFixed(this);

    Label3 = new LinkLabel(tr("Open"), this);
    Label3->setGeometry(Twips::rect(0, 0, 495, 255));
    Label3->setFont(FormStyle::msSansSerif(8.25, true));
    TextFit::fitRow({Label3}, width());  // a longer word for "Open" widens the link
    // The caption's black wants the box's light face, on every colour scheme. The link keeps
    // its magenta's hue, in the shade that reads on that face, with no ground of its own.
    FormStyle::setFixedColours(this, Qt::black, FormStyle::formFace);
    FormStyle::setFixedColours(Label3, FormStyle::inkFor(QColor(255, 0, 255), FormStyle::formFace),
                               FormStyle::formFace);
    Label3->setCursor(pointingHand(devicePixelRatioF()));
    // The box's one control that takes the focus: showing the box never takes it from the frame,
    // but a keyboard user who activates the box lands on "Open" and presses Enter.
    connect(Label3, &LinkLabel::activated, this, &frmFile::Label3_Click);

    IconExtracter1 = new IconExtracter(this);
    IconExtracter1->setGeometry(Twips::rect(600, 120, 495, 495));
    IconExtracter1->setFont(FormStyle::msSansSerif(8.25));

    Label2 = new QLabel(initialTarget, this);
    Label2->setGeometry(Twips::rect(1320, 0, 495, 495));
    Label2->hide();

    Label1 = new StandInLabel(tr("(none)"), this);  // a name's stand-ins drawn as marks
    Label1->setGeometry(Twips::rect(0, 720, 1695, 495));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setFont(FormStyle::msSansSerif(9.75));
    FormStyle::setTextColour(Label1, Qt::black);

    m_factsAsk = new DriveAsk(this);
    connect(m_factsAsk, &DriveAsk::waitingLong, this, &frmFile::showWaiting);
    m_openAsk = new DriveAsk(this);
}

frmFile::~frmFile() = default;

frmFile* frmFile::box() {
    if (loadedBox().isNull()) {
        auto* box = new frmFile;
        loadedBox() = box;
        box->Form_Load();
    }
    return loadedBox();
}

bool frmFile::isLoaded() {
    return !loadedBox().isNull();
}

bool frmFile::isShown() {
    return isLoaded() && loadedBox()->isVisible();
}

void frmFile::Form_Load() {
    const int outerWidth = frameGeometry().width();
    IconExtracter1->move(outerWidth / 2 - IconExtracter1->width() / 2, IconExtracter1->y());
    Label1->resize(outerWidth, Label1->height());
}

void frmFile::doFile(const QString& file, const QString& Filename) {
    // Three independent steps: a failing one is skipped and the others still run. The icon and
    // the size ask the drive, which may take its time: they show when it answers, and a newer
    // fill drops the answer for an older one. The open target is the new item's at once.
    askFacts(file, Filename);
    try {
        Label2->setText(Filename);
        m_openHostPath.clear();
    } catch (...) {
    }
}

void frmFile::askFacts(const QString& file, const QString& Filename) {
    // The caption to keep when the new item has no size: the one from before any wait, not the
    // waiting text of an older fill.
    if (!m_showsWaiting)
        m_captionBeforeWait = Label1->text();
    m_waitingName = Filename;
    // Resolved here: the thread that asks the drive reads none of the current folders.
    std::optional<ResolvedPath> resolved;
    try {
        resolved = WinPath::resolve(file);
    } catch (...) {
    }
    m_factsAsk->ask<Facts>(
        driveOfItem(file),
        [file, resolved] {
            Facts found;
            try {
                found.icon = IconExtracter::lookUp(file, resolved);
            } catch (...) {
            }
            try {
                // A folder has no byte count of its own to show.
                if (found.icon.kind != IconExtracter::PathFacts::Kind::Folder && resolved)
                    found.size = modMain::FormatFileSize(*resolved);
            } catch (...) {
                // No length for it (gone, or not a file): the caption keeps its previous text.
            }
            return found;
        },
        [this, Filename](const Facts& facts) { showFacts(Filename, facts); },
        [this, Filename] { showWithoutFacts(Filename); });
}

void frmFile::showFacts(const QString& Filename, const Facts& facts) {
    const bool showedWaiting = m_showsWaiting;
    endWaiting();
    try {
        IconExtracter1->show(facts.icon);
    } catch (...) {
    }
    if (facts.icon.kind == IconExtracter::PathFacts::Kind::Folder)
        FileBoxCaption::show(Label1, Filename, QString());
    else if (facts.size)
        FileBoxCaption::show(Label1, Filename, *facts.size);
    else if (showedWaiting)
        Label1->setText(m_captionBeforeWait);
}

void frmFile::showWithoutFacts(const QString& Filename) {
    // The drive did not answer, or the user gave the wait up: the item's name without a size,
    // and no icon.
    endWaiting();
    IconExtracter1->show(IconExtracter::PathFacts());
    FileBoxCaption::show(Label1, Filename, QString());
}

void frmFile::showWaiting() {
    // The caption's two lines have no room for the waiting text: while the box waits it takes
    // the icon's place too (the icon would be the item before's) and wraps.
    if (!m_showsWaiting)
        m_captionPlace = Label1->geometry();
    m_showsWaiting = true;
    IconExtracter1->show(IconExtracter::PathFacts());
    const int top = IconExtracter1->y();
    Label1->setWordWrap(true);
    Label1->setGeometry(m_captionPlace.x(), top, m_captionPlace.width(), height() - top);
    Label1->setText(m_waitingName + QChar(u'\n') + DriveTexts::waiting());
}

void frmFile::endWaiting() {
    if (!m_showsWaiting)
        return;
    m_showsWaiting = false;
    Label1->setWordWrap(false);
    Label1->setGeometry(m_captionPlace);
}

bool frmFile::isWaiting() const {
    return m_factsAsk->isWaiting();
}

void frmFile::giveUp() {
    if (!m_factsAsk->isWaiting())
        return;
    m_factsAsk->giveUp();
    showWithoutFacts(m_waitingName);
}

void frmFile::keyPressEvent(QKeyEvent* event) {
    // Escape gives up what the box waits for: the item's facts, whether an item to open is there.
    if (event->key() == Qt::Key_Escape && (m_factsAsk->isWaiting() || m_openAsk->isWaiting())) {
        event->accept();
        giveUp();
        m_openAsk->giveUp();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmFile::doFile(const QString& file, const QString& Filename, const QByteArray& openHostPath) {
    doFile(file, Filename);
    if (openHostPath.isEmpty())
        return;
    const QString spelled = WinPath::fromHost(openHostPath);
    Label2->setText(spelled.isEmpty() ? file : spelled);
    m_openHostPath = openHostPath;
}

void frmFile::showEvent(QShowEvent* event) {
    FixedWindowLook::declareToolWindow(this);
    QWidget::showEvent(event);
}

void frmFile::placeBesideFrame() {
    QWidget* frame = OwnerWindow::get();
    if (frame == nullptr)
        return;
    // Where Qt would draw the title bar (Wayland), with minimise and maximise, the box draws its
    // own: its title and a close box. A shown box stays shown while it changes.
    FixedWindowLook::drawOwnTitleBarInPlaceOfQts(this);
    // Where the compositor places every window itself (Wayland) the box stands where it puts
    // it, as any new window of the desktop.
    if (WindowSystem::takesWindowPositions()) {
        const QRect outer = frame->frameGeometry();
        // The box's border is known once the window manager has framed it; before that, reckon
        // with one like the frame's.
        QSize boxOuter = frameGeometry().size();
        if (boxOuter == size())
            boxOuter += outer.size() - frame->size();
        const QScreen* screen = frame->screen();
        move(FileBoxPlace::beside(outer, boxOuter,
                                  screen != nullptr ? screen->availableGeometry() : QRect()));
    }
    // Where the box has to stand over the frame it must not hide behind it: as the frame's
    // transient it stays above the frame, and still has no owner among the program's windows.
    // Not where a transient takes the keyboard whenever its parent is clicked (Wayland): there
    // the box is nobody's, so that a click on the frame gives the frame the keyboard, and the
    // frame comes above the box.
    if (!WindowSystem::transientChildTakesParentsKeyboard()) {
        winId();
        QWindow* own = windowHandle();
        QWindow* frameWindow = frame->windowHandle();
        if (own != nullptr && frameWindow != nullptr && own->transientParent() != frameWindow) {
            own->setTransientParent(frameWindow);
            // The window system learns a window's transient parent when the window is shown: a
            // box shown before the frame was (the frame's own Load) would stay an unrelated
            // window, under the frame once the frame comes up. It is shown anew, leaving the
            // focus where it is.
            if (isVisible())
                showAgainWithoutFocus();
        }
    }
    // A frame that is not on screen yet (the frame's own Load) has neither its place nor its
    // border: place the box again once the frame is shown and the window manager has put it.
    if (!frame->isVisible() && m_followedFrame.isNull()) {
        m_followedFrame = frame;
        frame->installEventFilter(this);
    }
}

void frmFile::showAgainWithoutFocus() {
    QWidget* active = QApplication::activeWindow();
    const bool quiet = testAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_ShowWithoutActivating);
    hide();
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    // A compositor may activate every window it maps, whatever the window asks: the window that
    // was active, or else the frame that is just coming up, asks for it back, keeping its focus
    // widget.
    QWidget* back = active != nullptr && active != this ? active : OwnerWindow::get();
    if (back != nullptr)
        back->activateWindow();
}

void frmFile::stopFollowingFrame() {
    if (m_followedFrame)
        m_followedFrame->removeEventFilter(this);
    m_followedFrame = nullptr;
}

void frmFile::showBesideFrame() {
    openBesideFrame();
    emit FileBoxAnnouncer::instance().shownBesideFrame();
    focusFrame();
}

void frmFile::openBesideFrame() {
    frmFile* shown = box();
    shown->placeBesideFrame();
    // A compositor that activates every window it maps (Wayland) gives the box the keyboard as
    // it comes up, after the frame was asked to keep it: the box hands it back once.
    shown->m_handsKeyboardBack =
        !shown->isVisible() && WindowSystem::activatesEveryWindowItShows();
    shown->show();
}

void frmFile::focusFrame() {
    OwnerWindow::takeFocus();
}

void frmFile::restoreAtFrameLoad() {
    // Only "False" keeps the box closed: a value edited into anything else shows it, as the
    // default does.
    if (Settings::showFileBox() != QStringLiteral("False"))
        showBesideFrame();
}

void frmFile::saveAtFrameUnload() {
    Settings::setShowFileBox(isShown());
    closeLoaded(true);
}

void frmFile::unload() {
    closeLoaded(false);
}

void frmFile::closeLoaded(bool withFrame) {
    if (frmFile* loaded = loadedBox()) {
        loaded->m_unloadWithFrame = withFrame;
        loaded->close();
    }
}

void frmFile::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}

void frmFile::Form_Unload() {
    // The box goes with its state (it is deleted once the event loop runs); the next address
    // loads a fresh one even before that. What it waited for is given up with it.
    m_factsAsk->giveUp();
    m_openAsk->giveUp();
    if (loadedBox() == this)
        loadedBox() = nullptr;
    FileBoxAnnouncer& announcer = FileBoxAnnouncer::instance();
    if (m_unloadWithFrame) {
        emit announcer.closedWithFrame();
    } else {
        emit announcer.closed();
    }
}

void frmFile::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_handsKeyboardBack) {
        m_handsKeyboardBack = false;
        // Honoured where the compositor lets a program pass the activation on (xdg-activation).
        OwnerWindow::takeFocus();
    }
    QWidget::changeEvent(event);
}

void frmFile::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only the box's background: the labels and the icon have no double-click of their own.
    if (event->button() == Qt::LeftButton && childAt(event->position().toPoint()) == nullptr) {
        Form_DblClick();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void frmFile::Form_DblClick() {
    stopFollowingFrame();
    placeBesideFrame();
    emit FileBoxAnnouncer::instance().shownBesideFrame();
    focusFrame();
}

bool frmFile::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_followedFrame && m_followedFrame->isVisible()) {
        // ShowToParent comes once the platform has shown the frame, with its border.
        if (event->type() == QEvent::ShowToParent) {
            placeBesideFrame();
        } else if (event->type() == QEvent::Move) {
            // The window manager has placed the frame: from now on the box stays where it is.
            stopFollowingFrame();
            placeBesideFrame();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmFile::Label3_Click() {
    QByteArray host = m_openHostPath;
    if (host.isEmpty()) {
        try {
            host = WinPath::resolve(Label2->text()).hostPath();
        } catch (...) {
        }
    }
    // Whether the item is there asks its drive: the box goes on meanwhile; given up with
    // Escape, nothing is opened and nothing said.
    const QString named = m_openHostPath.isEmpty() ? Label2->text() : WinPath::fromHost(host);
    m_openAsk->ask<bool>(
        DriveHealth::driveOf(host), [host] { return DocumentOpener::isThere(host); },
        [host](bool there) {
            bool opened = false;
            try {
                opened = there && DocumentOpener::handOver(host);
            } catch (...) {
            }
            if (!opened)
                MessageBoxes::inform(tr("Unable to open file"));
        },
        [named] { MessageBoxes::inform(DriveTexts::notAnswering(named)); });
}
