#pragma once

// What Qt WebEngine needs settled before the QApplication exists. main() and every test program
// that opens a web view call prepareBeforeApplication() first.
namespace WebEngineSetup {
// Registers the help scheme with the engine, shares OpenGL contexts as the engine requires, and
// switches Chromium's sandbox off when, and only when, the process runs as root: Chromium refuses
// to start as root with its sandbox on. A normal user always keeps the sandbox.
void prepareBeforeApplication();
}  // namespace WebEngineSetup
