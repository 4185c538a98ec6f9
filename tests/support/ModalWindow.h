#pragma once

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

// Runs `open`, which shows a modal window of type Window and returns once it has closed, and runs
// `whileOpen` inside that window's modal loop as soon as it is the active modal window. `open`
// may turn the event loop before the window shows (a window that first waits on a drive), so
// the event loop is watched until it is there. Whatever `whileOpen` did (a failed check returns
// early), a window still shown afterwards is left with `leave` (its close() unless given), so a
// failing test cannot hang in the loop. Where `open` returns before the window shows (it shows
// once a drive has answered), the event loop turns on until `over` holds. True when the window
// showed.
template <typename Window>
bool withModalWindow(const std::function<void()>& open,
                     const std::function<void(Window*)>& whileOpen,
                     const std::function<void(Window*)>& leave = {},
                     const std::function<bool()>& over = {}) {
    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (window == nullptr)
            return;
        poll.stop();
        shown = true;
        const QPointer<Window> guard(window);
        whileOpen(window);
        if (guard == nullptr || !guard->isVisible())
            return;
        if (leave)
            leave(guard);
        else
            guard->close();
    });
    poll.start(0);
    open();
    if (over && !QTest::qWaitFor(over, 20000))
        qWarning("withModalWindow: still not over after 20 s");
    poll.stop();
    return shown;
}
