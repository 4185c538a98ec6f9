#pragma once

#include <QDialog>

// The modal drive information dialog, owned by the frame.
class frmDrive : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmDrive)

public:
    // View > Drive Information: loads the dialog, shows it modal over the frame, returns when
    // the user has closed it.
    static void openModal();

private:
    frmDrive();
    ~frmDrive() override;
};
