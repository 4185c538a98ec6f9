#pragma once

class QWidget;

// The window that owns the program's modal dialogs (the folder picker, the drive information
// dialog, the About box and the credits window) and beside which the file info box stands: the
// frame, which registers itself here when it is made. Windows ask this accessor instead of
// knowing the frame.
namespace OwnerWindow {
// Registers the owner; nullptr (or the owner's end) leaves none.
void set(QWidget* owner);
// The registered owner while it exists; nullptr before the frame is made, after it is gone and
// in help-only mode, which has no frame.
[[nodiscard]] QWidget* get();
// Activates the owner, raises it and gives it the keyboard focus, leaving it with the control of
// its own that has it; nothing without an owner.
void takeFocus();
}  // namespace OwnerWindow
