#pragma once

#include <QUrl>
#include <functional>

// Opens a web page in the user's browser. The desktop's opener (xdg-open, as
// ProgramStarter::inUse() finds and starts it) is started with the address as its one argument,
// never through a shell, and watched: when it ends soon with a failure (no browser installed, none
// that takes the address), `failed` runs from the event loop. A browser that keeps the opener
// running is left alone; only an early failure is reported, never the browser's own exit long
// after.
namespace WebPageOpener {
using FailureHandler = std::function<void()>;
void open(const QUrl& url, FailureHandler failed);
}  // namespace WebPageOpener
