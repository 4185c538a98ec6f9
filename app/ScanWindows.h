#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class frmMain;

// The frame's folder-scan windows: opens each one (its Load runs), hands it to the frame to host,
// serves its File > New, and keeps the primary window, the one the frame opens at start-up. The
// file info box's announcements reach the primary window's View > File Info Box tick here: this
// is the one place where reaching the primary window while it is closed opens it anew.
class ScanWindows : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScanWindows)

public:
    // Hosts a loaded window (in the frame's window area, maximised and active).
    using Host = std::function<void(frmMain*)>;

    ScanWindows(Host host, QObject* parent);
    ~ScanWindows() override;

    // The primary window; reaching it while it is closed opens it anew (its Load runs then).
    frmMain* primary();
    // The primary window if it is open, else nullptr; opens nothing.
    [[nodiscard]] frmMain* primaryIfOpen() const;
    // File > New and the frame's New: a new secondary window, loaded and hosted.
    frmMain* openSecondary();

private:
    // A new window, signalled to this keeper; `isPrimary` makes it the primary one before its
    // Load runs.
    frmMain* open(bool isPrimary);
    // The tick follows the box: reaching the primary window opens it when it is closed, unless
    // the frame itself is closing (`reopen` false).
    void tickPrimary(bool ticked, bool reopen);

    Host m_host;
    QPointer<frmMain> m_primary;
};
