#pragma once

#include <QDialog>

// The About box: modal, owned by the frame; a hidden gesture on its icon opens the credits.
class frmAbout : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmAbout)

public:
    // About > About: loads the box, shows it modal over the frame, returns when it is closed.
    static void showModal();

private:
    frmAbout();
    ~frmAbout() override;
};
