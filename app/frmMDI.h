#pragma once

#include <QMainWindow>

class QMdiArea;
class QMdiSubWindow;
class ScanWindows;
class frmMain;

// The multiple-document frame that hosts every folder-scan window. Qt does not merge a child's
// menus, so the frame shows the active folder-scan window's menu bar itself, and its own New and
// Exit while no folder-scan window is open. It registers itself as the owner of the dialogs and
// the file info box's placement reference (OwnerWindow); its ScanWindows opens the folder-scan
// windows it hosts.
class frmMDI : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmMDI)

public:
    // The frame of this run; nullptr before it is loaded and in help-only mode.
    [[nodiscard]] static frmMDI* instance();
    // Creates the frame and runs its Load steps; it is not shown yet.
    static frmMDI* load();

    [[nodiscard]] QMdiArea* mdiArea() const { return m_mdiArea; }
    // The folder-scan windows of this frame, the primary one among them.
    [[nodiscard]] ScanWindows& scanWindows() const { return *m_scanWindows; }

    QAction* mnuNew = nullptr;
    QAction* mnuExit = nullptr;

    void mnuNew_Click();
    void mnuExit_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmMDI();
    ~frmMDI() override;
    void Form_Load();
    void Form_Unload();
    // Hosts a folder-scan window as a maximised child and makes it the active one.
    void addChild(frmMain* child);
    void showMenusOf(QMdiSubWindow* active);
    // The place a folder-scan window takes when it is restored from maximised.
    void placeRestored(QMdiSubWindow* window);
    [[nodiscard]] int freeCascadeSlot() const;
    void followCaption(QMdiSubWindow* window, const QString& caption);
    void showFrameTitleFor(QMdiSubWindow* window);

    // A folder-scan window's designed place and size (twips); the size is its content's.
    static constexpr int childLeft = 165;
    static constexpr int childTop = 450;
    static constexpr int childWidth = 6705;
    static constexpr int childHeight = 6180;
    static constexpr const char* cascadeSlotProperty = "foldertrekCascadeSlot";

    QMdiArea* m_mdiArea = nullptr;
    ScanWindows* m_scanWindows = nullptr;
    bool m_destroying = false;
};
