#include "ScanWindows.h"

#include "info/FileBoxAnnouncer.h"
#include "scan/frmMain.h"

ScanWindows::ScanWindows(Host host, QObject* parent) : QObject(parent), m_host(std::move(host)) {
    const FileBoxAnnouncer* box = &FileBoxAnnouncer::instance();
    connect(box, &FileBoxAnnouncer::shownBesideFrame, this, [this] { tickPrimary(true, true); });
    connect(box, &FileBoxAnnouncer::closed, this, [this] { tickPrimary(false, true); });
    connect(box, &FileBoxAnnouncer::closedWithFrame, this, [this] { tickPrimary(false, false); });
}

ScanWindows::~ScanWindows() = default;

frmMain* ScanWindows::primary() {
    if (m_primary.isNull())
        open(true);
    return m_primary;
}

frmMain* ScanWindows::primaryIfOpen() const {
    return m_primary;
}

frmMain* ScanWindows::openSecondary() {
    return open(false);
}

frmMain* ScanWindows::open(bool isPrimary) {
    auto* window = new frmMain;
    connect(window, &frmMain::newWindowWanted, this, &ScanWindows::openSecondary);
    // Closed, the primary window is reached again only by opening it anew.
    connect(window, &frmMain::unloaded, this, [this, window] {
        if (m_primary == window)
            m_primary = nullptr;
    });
    if (isPrimary)
        m_primary = window;
    window->Form_Load();
    m_host(window);
    return window;
}

void ScanWindows::tickPrimary(bool ticked, bool reopen) {
    frmMain* window = reopen ? primary() : primaryIfOpen();
    if (window != nullptr)
        window->setFileInfoBoxTick(ticked);
}
