#pragma once

#include "support/MessageBoxRecorder.h"
#include "support/TestSupport.h"

#include <QObject>
#include <memory>

struct FrameSession;
class frmMDI;
class frmMain;

// The base of the window tests: each test starts on an empty settings store, with no recorded
// message boxes and no injected faults, and every window it opened is discarded after it, also
// when a check failed and returned early.
//
// A test class that needs more per-test set-up or clean-up declares its own init() or cleanup()
// slot (QTest finds the derived one first) and calls WindowTest::init() or WindowTest::cleanup()
// from it: init first thing, cleanup before undoing its own test hooks.
class WindowTest : public QObject {
    Q_OBJECT

public:
    WindowTest();
    ~WindowTest() override;

protected:
    // Opens the frame the way start-up does (without the splash) and returns its primary
    // folder-scan window. The frame stays open until the test's clean-up. Settings and fixture
    // trees the window reads at its load are to be in place before this. A frame opened before
    // by this call is discarded first.
    frmMain* openFrame();
    [[nodiscard]] frmMDI* frame() const;
    // The folder-scan windows in the frame's window area.
    [[nodiscard]] int windowCount() const;

    SettingsSandbox m_sandbox;
    MessageBoxRecorder m_boxes;

    // Slots, as QTest looks init() and cleanup() up through the meta-object when a test class
    // declares none of its own; protected, as the test classes call them from their own, and QTest
    // takes every private slot, inherited ones too, for a test function.
protected slots:
    void init();
    void cleanup();

private:
    std::unique_ptr<FrameSession> m_session;
};

// Waits, the event loop turning, until no window of the program waits for a drive's answer and
// no scan runs: the answers of the path checks, the file box, the dialogs, the saves and the
// scans have all been shown. False when that takes longer than `timeoutMs`.
[[nodiscard]] bool settled(int timeoutMs = 20000);

// Types `text` into the window's path box and, once its check has answered, runs the scan command
// as its button does; waits until the scan has ended. False when either took longer than
// settled() waits.
[[nodiscard]] bool typeAndScan(frmMain* window, const QString& text);
