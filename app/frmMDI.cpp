#include "frmMDI.h"

#include "app/CaptionThrottle.h"
#include "app/ChildWindowKeys.h"
#include "app/MdiControlsStyle.h"
#include "app/ScanWindows.h"
#include "common/ProgramEnd.h"
#include "common/ProgramInfo.h"
#include "common/Twips.h"
#include "common/widgets/FormPage.h"
#include "common/widgets/OwnerWindow.h"
#include "common/widgets/ProgramIcons.h"
#include "info/frmFile.h"
#include "scan/frmMain.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>

namespace {
QPointer<frmMDI>& theFrame() {
    static QPointer<frmMDI> frame;
    return frame;
}
}  // namespace

frmMDI* frmMDI::instance() {
    return theFrame();
}

frmMDI* frmMDI::load() {
    auto* frame = new frmMDI;
    theFrame() = frame;
    OwnerWindow::set(frame);
    frame->Form_Load();
    return frame;
}

frmMDI::frmMDI() {
    setWindowTitle(ProgramInfo::title());
    setWindowIcon(ProgramIcons::program());
    resize(Twips::size(6795, 6390));

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setBackground(palette().brush(QPalette::Dark));
    // Restored windows reaching past the frame's edge can be scrolled to, as in the old frame.
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    // A maximised window's buttons in the menu bar read on any colour scheme.
    MdiControlsStyle::useInCornersOf(menuBar());
    m_scanWindows = new ScanWindows([this](frmMain* child) { addChild(child); }, this);

    mnuNew = new QAction(tr("&New"), this);
    mnuExit = new QAction(tr("&Exit"), this);
    // The keys of the folder-scan windows' File > New and Exit, while none is there.
    mnuNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(mnuNew, &QAction::triggered, this, &frmMDI::mnuNew_Click);
    connect(mnuExit, &QAction::triggered, this, &frmMDI::mnuExit_Click);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &frmMDI::showMenusOf);
    ChildWindowKeys::install(this, m_mdiArea);
    // Qt titles the frame after the maximised window that becomes active once it has moved its
    // buttons into the menu bar; one whose caption is empty leaves the title it found.
    connect(
        m_mdiArea, &QMdiArea::subWindowActivated, this,
        [this](QMdiSubWindow* window) { showFrameTitleFor(window); }, Qt::QueuedConnection);
    showMenusOf(nullptr);
}

frmMDI::~frmMDI() {
    // The children go after this body has run; their menus need no showing then.
    m_destroying = true;
}

void frmMDI::Form_Load() {
    // Height first, then width, as the frame has always done it.
    resize(width(), Twips::toPixels(7500));
    resize(Twips::toPixels(7000), height());
    // On a screen too small for that (a high scale on a small screen) the frame takes what
    // fits, and its folder-scan windows scroll instead of reaching below the screen.
    resize(FormPage::sizeWithinScreen(this, size()));
    FormPage::centreOnScreen(this);
    // The box's restore step may open the primary window already (it ticks that window).
    frmFile::restoreAtFrameLoad();
    if (m_scanWindows->primaryIfOpen() == nullptr)
        m_scanWindows->primary();
}

void frmMDI::addChild(frmMain* child) {
    QMdiSubWindow* window = m_mdiArea->addSubWindow(child);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowIcon(child->windowIcon());
    ChildWindowKeys::leaveCtrlWToTheWindow(window);
    placeRestored(window);
    new CaptionThrottle(child);
    connect(child, &QWidget::windowTitleChanged, this,
            [this, window](const QString& caption) { followCaption(window, caption); });
    // Once a closing child is gone, the frame shows the menus of the one that is active then.
    // Queued: while the child is being destroyed the area still lists it.
    connect(
        window, &QObject::destroyed, this, [this] { showMenusOf(m_mdiArea->activeSubWindow()); },
        Qt::QueuedConnection);
    window->showMaximized();
    m_mdiArea->setActiveSubWindow(window);
    showMenusOf(window);
}

int frmMDI::freeCascadeSlot() const {
    QList<int> taken;
    for (const QMdiSubWindow* window : m_mdiArea->subWindowList()) {
        bool placed = false;
        const int slot = window->property(cascadeSlotProperty).toInt(&placed);
        if (placed)
            taken << slot;
    }
    int slot = 0;
    while (taken.contains(slot))
        ++slot;
    return slot;
}

void frmMDI::placeRestored(QMdiSubWindow* window) {
    // Qt gives a window that opens maximised no restored size of its own (a bare title strip):
    // the restored window takes the designed place, with room for the designed content inside
    // its title bar and borders. Each further window stands one title bar lower and to the
    // right of the one before, in the first place no open window holds, so that none hides
    // another completely; a cascade that would leave the area starts again at the top, a little
    // further right.
    const int slot = freeCascadeSlot();
    window->setProperty(cascadeSlotProperty, slot);
    const int step = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    const QPoint origin = Twips::point(childLeft, childTop);
    const QSize size = Twips::size(childWidth, childHeight).grownBy(window->contentsMargins());
    int perRound = slot + 1;
    if (m_mdiArea->isVisible()) {
        const QSize area = m_mdiArea->viewport()->size();
        perRound =
            qMax(1, qMin((area.width() - origin.x()) / step, (area.height() - origin.y()) / step));
    }
    const int inRound = slot % perRound;
    const int round = slot / perRound;
    window->setGeometry(
        QRect(origin + QPoint(inRound * step + round * step / 2, inRound * step), size));
}

void frmMDI::followCaption(QMdiSubWindow* window, const QString& caption) {
    // Qt keeps a window's last caption that was not empty on the window and in the frame's
    // title. An emptied caption (the scan empties it before it walks, and a failed scan leaves
    // it so) names no folder: the window's title bar empties and the frame shows its own title.
    if (!caption.isEmpty())
        return;
    window->setWindowTitle(QString());
    showFrameTitleFor(window);
}

void frmMDI::showFrameTitleFor(QMdiSubWindow* window) {
    if (window == nullptr || !window->isMaximized() || window != m_mdiArea->currentSubWindow())
        return;
    if (window->windowTitle().isEmpty())
        setWindowTitle(ProgramInfo::title());
}

void frmMDI::showMenusOf(QMdiSubWindow* active) {
    if (m_destroying)
        return;
    QMenuBar* bar = menuBar();
    for (QAction* action : bar->actions())
        bar->removeAction(action);
    const auto* child = active ? qobject_cast<frmMain*>(active->widget()) : nullptr;
    if (child == nullptr && !m_mdiArea->subWindowList().isEmpty()) {
        // Activation moved away without a new active child (the frame lost focus, say):
        // keep the most recent child's menus.
        if (QMdiSubWindow* recent = m_mdiArea->currentSubWindow())
            child = qobject_cast<frmMain*>(recent->widget());
    }
    if (child != nullptr) {
        bar->addActions(child->menuBarActions());
    } else {
        bar->addAction(mnuNew);
        bar->addAction(mnuExit);
    }
}

void frmMDI::mnuNew_Click() {
    m_scanWindows->openSecondary();
}

void frmMDI::mnuExit_Click() {
    ProgramEnd::endNow();
}

void frmMDI::closeEvent(QCloseEvent* event) {
    // Running scans stop first; then every folder-scan window closes, each saving its folder as
    // "Last".
    for (QMdiSubWindow* window : m_mdiArea->subWindowList()) {
        if (auto* child = qobject_cast<frmMain*>(window->widget()))
            child->stopScan();
    }
    m_mdiArea->closeAllSubWindows();
    Form_Unload();
    event->accept();
}

void frmMDI::Form_Unload() {
    frmFile::saveAtFrameUnload();
    ProgramEnd::endNow();
}
