#pragma once

#include <QWidget>

class frmMain;

// The floating file info box, one for the whole program: icon, name and size of the item last
// handed to doFile, and an "Open" link. Ownerless tool window placed just right of the frame.
class frmFile : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmFile)

public:
    // The box, loaded (hidden) on first address and after it was closed.
    [[nodiscard]] static frmFile* box();
    [[nodiscard]] static bool isLoaded();
    // Whether the box is loaded and shown; false when it is not loaded (it is not loaded then).
    [[nodiscard]] static bool isShown();

    // The only way to fill the box: `file` chooses icon and size, `Filename` is shown and kept as
    // the open target. Never shows, moves or ticks anything; a failing step is skipped.
    void doFile(const QString& file, const QString& Filename);

    // Load if needed, place beside the frame, show, tick the primary window's View > File Info
    // Box, give the frame the focus.
    static void showBesideFrame();
    // The frame's Load step: shows the box when "ShowFileBox" reads true.
    static void restoreAtFrameLoad();
    // The frame's Unload and Terminate step: stores "ShowFileBox" and closes the box.
    static void saveAtFrameUnload();
    // View > File Info Box of a folder-scan window.
    static void viewMenuClicked(frmMain& window);

private:
    frmFile();
    ~frmFile() override;
};
