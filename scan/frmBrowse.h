#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class DirListBox;
class DriveListBox;
class QGroupBox;
class QPushButton;

// The folder picker: a small borderless dialog, modal over the frame, with a drive list and a
// folder list. One shared picker serves every folder-scan window; it is loaded when reached while
// closed and unloaded when it closes. Its answer is the result of its modal call; it keeps none.
class frmBrowse : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmBrowse)

public:
    // The picker, loaded (its Load runs) when it is not.
    [[nodiscard]] static frmBrowse* picker();
    [[nodiscard]] static bool isLoaded();

    // Shows the picker modal over the frame and returns when Ok or Cancel has closed it (which
    // deletes the picker): with Ok the folder chosen, the folder list's open folder; with
    // Cancel nothing.
    [[nodiscard]] std::optional<QString> showModal();
    // Unloads the picker without showing it (the Browse command gave up before showing it).
    static void unload();

    // Controls, under the names the program's forms have always used.
    QGroupBox* Frame1 = nullptr;
    DriveListBox* Drive1 = nullptr;
    DirListBox* Dir1 = nullptr;
    QPushButton* Command2 = nullptr;  // "Cancel"
    QPushButton* Command1 = nullptr;  // "Ok"

    void Command1_Click();
    void Command2_Click();

signals:
    // Ok: the folder list's open folder, just before the picker closes.
    void folderChosen(const QString& folder);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    frmBrowse();
    ~frmBrowse() override;
    void Form_Load();
    void Drive1_Change();
    // Opens the current folder of a drive; falls back to its root, and to an unreadable root
    // entry, so that a drive without a medium leaves the picker usable.
    void openFolderOfDrive(QChar drive);
    void leave();

    bool m_leaving = false;
};
