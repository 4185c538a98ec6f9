#include "frmMDI.h"

#include "app/ChildWindowKeys.h"
#include "common/ProgramEnd.h"
#include "common/ProgramIcons.h"
#include "common/ProgramInfo.h"
#include "common/Twips.h"
#include "info/frmFile.h"
#include "scan/frmMain.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>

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
    frame->Form_Load();
    return frame;
}

frmMDI::frmMDI() {
    setWindowTitle(ProgramInfo::title());
    setWindowIcon(ProgramIcons::program());
    resize(Twips::size(6795, 6390));

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_mdiArea);

    mnuNew = new QAction(QStringLiteral("&New"), this);
    mnuExit = new QAction(QStringLiteral("&Exit"), this);
    connect(mnuNew, &QAction::triggered, this, &frmMDI::mnuNew_Click);
    connect(mnuExit, &QAction::triggered, this, &frmMDI::mnuExit_Click);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &frmMDI::showMenusOf);
    ChildWindowKeys::install(this, m_mdiArea);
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
    frmFile::restoreAtFrameLoad();
    if (frmMain::primaryIfOpen() == nullptr)
        frmMain::primary();
}

QMdiSubWindow* frmMDI::addChild(frmMain* child) {
    QMdiSubWindow* window = m_mdiArea->addSubWindow(child);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowIcon(child->windowIcon());
    // Once a closing child is gone, the frame shows the menus of the one that is active then.
    // Queued: while the child is being destroyed the area still lists it.
    connect(
        window, &QObject::destroyed, this, [this] { showMenusOf(m_mdiArea->activeSubWindow()); },
        Qt::QueuedConnection);
    window->showMaximized();
    m_mdiArea->setActiveSubWindow(window);
    showMenusOf(window);
    return window;
}

void frmMDI::takeFocus() {
    activateWindow();
    raise();
    setFocus(Qt::OtherFocusReason);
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
    frmMain::openSecondary();
}

void frmMDI::mnuExit_Click() {
    ProgramEnd::endNow();
}

void frmMDI::closeEvent(QCloseEvent* event) {
    for (QMdiSubWindow* window : m_mdiArea->subWindowList()) {
        if (auto* child = qobject_cast<frmMain*>(window->widget()); child && child->isScanning()) {
            // A scan takes no input until it has ended; the frame stays.
            event->ignore();
            return;
        }
    }
    // Every folder-scan window closes first, each saving its folder as "Last".
    m_mdiArea->closeAllSubWindows();
    Form_Unload();
    event->accept();
}

void frmMDI::Form_Unload() {
    frmFile::saveAtFrameUnload();
    ProgramEnd::endNow();
}
