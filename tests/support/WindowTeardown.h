#pragma once

// Takes down every top-level window a test left open, without running any closing steps
// (closing the frame would save settings and end the program).
void discardAllWindows();
