#pragma once

#include "platform/DriveCall.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

// How a window waits for work that may wait on a drive (a DriveCall): its event loop turns, so
// every window paints and answers the desktop and the other windows stay usable; the waiting
// windows take no key, click or drop meanwhile (their handler is still running, as the old
// program's would be); after a short moment a busy cursor shows over them; Escape in one of them
// gives the wait up where the caller allows it, and so does closing one of them then.
//
// A wait may start inside another window's wait: the inner one returns first. The caller's
// window may be gone when a wait returns (closed meanwhile): check with a QPointer before
// touching it.
namespace DriveWait {

enum class Escape {
    GivesUp,  // Escape gives up the wait: the caller goes on as if the drive had not answered
    Held,     // the wait ends only when the work does, not even a close gives it up (a save
              // that writes from the window's own text and has to be told)
};

// What becomes of the keys typed into a waiting window: handed to it once the wait has finished
// (a path check between two keystrokes loses none), or dropped (a scan takes no input).
enum class Keys { Replayed, Dropped };

// Waits for `call`; true when it finished, false when it was given up (or abandoned by someone
// else). `windows` are the widgets whose input is held (each with everything inside it).
bool wait(DriveCall& call, const QList<QWidget*>& windows, Escape escape,
          Keys keys = Keys::Replayed);

// Runs `work` on a thread of its own and waits for it: its value, or nothing when the wait was
// given up. What `work` throws is thrown here. `work` must own everything it touches.
template <class Result>
std::optional<Result> run(const QList<QWidget*>& windows, Escape escape,
                          std::function<Result()> work) {
    struct Outcome {
        std::optional<Result> value;
        std::exception_ptr error;
    };
    auto outcome = std::make_shared<Outcome>();
    DriveCall call([outcome, work = std::move(work)](const DriveCall::Link&) {
        try {
            outcome->value = work();
        } catch (...) {
            outcome->error = std::current_exception();
        }
    });
    if (!wait(call, windows, escape))
        return std::nullopt;
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    return std::move(outcome->value);
}

// Lets `control` (and what it holds) take input while its window waits: the control that stops
// what the window waits for, such as a Stop button.
void keepUsable(QWidget* control);

// The widget whose input a wait started from `widget` holds: its folder-scan window inside the
// frame (the sub-window's content), or its top-level window.
[[nodiscard]] QWidget* windowOf(QWidget* widget);

// Waits in progress, innermost last (the tests look at them).
[[nodiscard]] int waitsInProgress();

// How long a wait runs before the busy cursor shows.
constexpr int busyCursorDelayMs = 300;

}  // namespace DriveWait
