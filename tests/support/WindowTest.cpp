#include "WindowTest.h"

#include "app/ScanWindows.h"
#include "common/ProgramTranslations.h"
#include "support/HostFaults.h"
#include "support/MainWindowFixture.h"
#include "support/WindowTeardown.h"

// The windows' texts as the program shows them in English: it installs its translations at
// start, English's forms of the texts with a count among them.
WindowTest::WindowTest() {
    ProgramTranslations::install(QLocale(QLocale::English, QLocale::UnitedStates));
}

WindowTest::~WindowTest() = default;

frmMain* WindowTest::openFrame() {
    m_session.reset();
    m_session = std::make_unique<FrameSession>();
    return scanWindows().primaryIfOpen();
}

frmMDI* WindowTest::frame() const {
    return frmMDI::instance();
}

int WindowTest::windowCount() const {
    return static_cast<int>(frame()->mdiArea()->subWindowList().size());
}

void WindowTest::init() {
    m_sandbox.clear();
    m_boxes.reset();
    HostFaults::clear();
}

void WindowTest::cleanup() {
    m_session.reset();
    // Also what the test opened without the session: start-up, a frame of its own.
    discardAllWindows();
    HostFaults::clear();
}
