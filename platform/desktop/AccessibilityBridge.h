#pragma once

// Screen readers on the Linux desktop (AT-SPI). Qt 6.4 asks the desktop's accessibility switch
// once, when the program starts, and never again: a screen reader started later would find the
// program missing from the accessibility bus for the rest of its run. So the program joins the
// bus whenever the desktop has one, as GTK programs do; its accessible interfaces (the results
// box's above all) cost little while nobody listens.
namespace AccessibilityBridge {
// Call before the QApplication exists. It sets QT_LINUX_ACCESSIBILITY_ALWAYS_ON, unless the
// environment has it already, and switches the web engine's accessibility on with the program's:
// Qt WebEngine 6.4 on Linux hands its pages to a screen reader only where
// QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY is set (it reads it once, when it starts), so without
// it the help page is an empty document to a reader. A value the environment gives is kept.
void prepareBeforeApplication();
}  // namespace AccessibilityBridge
