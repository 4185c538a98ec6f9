#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class DirListBox;
class Failure;
class DriveListBox;
class QGroupBox;
class QPushButton;

// The folder picker: a small borderless dialog, modal over the frame, with a drive list and a
// folder list. One shared picker serves every folder-scan window; it is loaded when reached while
// closed and unloaded when it closes. Its answer is the result of its modal call; it keeps none.
// The folder list answers later (its drive may take its time): the picker knows which folder it
// is opening and what a failure leads to, and says when it is ready to be shown.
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

    // The Browse command's folder: the folder list opens it, or targetFailed() says why not.
    void openTarget(const QString& text);
    // The folder list goes back to the current folder of the drive chosen in the drive list
    // (after a folder that could not be opened).
    void openFolderOfChosenDrive();
    // Whether the folder list has its answer for everything the picker opened.
    [[nodiscard]] bool isReady() const;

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
    // The folder list has its answer, or has waited more than a moment and says so: the
    // picker can be shown.
    void readyToShow();
    // The folder openTarget() named could not be opened; the list is as it was.
    void targetFailed(const Failure& failure);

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
    void openRootOfDrive(QChar drive);
    void Dir1_Listed();
    void Dir1_OpenFailed(const Failure& failure);
    void leave();

    // What the folder list is opening for the picker, and so where a failure leads.
    enum class Opening {
        Nothing,
        CurrentFolder,  // the program's current folder, at load; then the drive's
        DrivesFolder,   // a drive's current folder; then its root
        DrivesRoot,     // a drive's root; then the drive shown as unreadable
        Target,         // the Browse command's folder; its failure goes to the command
    };
    Opening m_opening = Opening::Nothing;
    QChar m_openingDrive;
    bool m_leaving = false;
};
