#pragma once

// What a screen reader (AT-SPI on Linux) is told of the program's own kinds of controls, beyond
// what Qt tells of its widgets: a LinkLabel is a link named by its text with a press action; a
// title bar the program draws (CloseTitleBar) is a title bar; and a top-level window made of a
// plain widget (the file info box, the web help, the splash) is a frame, where Qt would call it
// a filler that a reader does not present as a window.
namespace ProgramAccessibility {
// Installs the program's accessibility factory, once however often it is called. Call it once the
// QApplication exists; the controls above call it themselves when they are made.
void install();
}  // namespace ProgramAccessibility
