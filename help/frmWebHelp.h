#pragma once

#include <QWidget>

// The web help window: one instance for the run, top-level, ownerless, never modal.
class frmWebHelp : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmWebHelp)

public:
    // About > Help and start-up with "/h": loads the single instance if it is not loaded (its Load
    // navigates to the help home), shows it modeless and activates it.
    static frmWebHelp* showHelp();
    [[nodiscard]] static frmWebHelp* instanceIfLoaded();

private:
    frmWebHelp();
    ~frmWebHelp() override;
};
