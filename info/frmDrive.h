#pragma once

#include <QDialog>

class DriveAsk;
class DriveListBox;
class IconExtracter;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTabBar;
namespace modInfo {
struct DriveSpace;
}

// The modal drive information dialog, owned by the frame: computer and user name, and for the
// drive chosen in its list the type, the free, used and total space and the free or used share
// as a bar. Everything is worked out when it loads and again on every drive change; the space,
// which may wait on its drive, shows when the drive answers. Closing it unloads it, so every
// opening starts afresh.
class frmDrive : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmDrive)

public:
    // View > Drive Information: loads the dialog, shows it modal over the frame, returns when
    // the user has closed it.
    static void openModal();
    // The dialog while it is open, else nullptr.
    [[nodiscard]] static frmDrive* openDialog();

    // Controls, under the names the program's forms have always used.
    QLabel* Label1 = nullptr;
    QLineEdit* txtComputerName = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtUserName = nullptr;
    QFrame* Line1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    DriveListBox* Drive1 = nullptr;
    IconExtracter* IconExtracter1 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* txtDriveType = nullptr;
    QLabel* lblFreeSpace = nullptr;
    QLineEdit* txtFreeSpace = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txtUsedSpace = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtTotalSize = nullptr;
    QTabBar* TabStrip1 = nullptr;
    QProgressBar* ProgressBar1[2] = {nullptr, nullptr};  // 0: the free bar, 1: the used bar

    // Space left of the widest caption: the drive list's indent in its frame (8 px).
    static constexpr int captionIndent = 8;

    // The refresh: the dialog's Load and every change of the drive list.
    void Form_Load();
    void TabStrip1_Click();

protected:
    // Escape closes the dialog as the title bar's close button does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    frmDrive();
    ~frmDrive() override;
    void buildNames();
    void buildDriveFrame();
    void fitCaptions();
    // How much wider the captions' column must be for the widest of them, indented.
    [[nodiscard]] static int captionsExtraWidth(const QList<QLabel*>& captions);
    void Drive1_Change();
    // Asks a drive's space (its text, as the drive list gives it) and shows it when it comes.
    void askSpace(const QString& drive);
    // Writes a drive's space figures into the space boxes and both bars.
    void showSpace(const modInfo::DriveSpace& space);
    void txtComputerName_Change();
    void txtUserName_Change();

    QFrame* m_tabPage = nullptr;     // the tab strip's page area, on which the bars lie
    DriveAsk* m_spaceAsk = nullptr;  // the question for the chosen drive's space
};
