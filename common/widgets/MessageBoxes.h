#pragma once

#include <QString>

class Failure;
class QWidget;

// Every message box of the program is built here. A box has a text, a title (the program's
// title unless given), an icon and a button set. A responder answers each box: the host's shows
// it as a modal window; another can be put in place (the tests' records each box and answers it
// without a window).
namespace MessageBoxes {
enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Buttons { Ok, YesNo };
enum class Answer { Ok, Yes, No };

struct Box {
    QString text;
    QString title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    // A longer text the box shows on request ("Show Details..."), scrollable and selectable so
    // that it can be read whole and copied; none when empty.
    QString details;
};

// Shows the box modally, as the transient child of the active window (or of the frame, or the
// help window, when none of the program's windows is active), and returns the button pressed.
Answer show(const Box& box);
// The common form: OK only, no icon, the program's title.
void inform(const QString& text);

// "An unexpected error has occured:" then Number, Description and Source, a line each.
[[nodiscard]] QString unexpectedErrorText(const Failure& failure);
// The scan command's form: critical icon, title "Unexpected Error".
void showUnexpectedErrorCritical(const Failure& failure);
// The other windows' form: OK only, no icon, the program's title.
void showUnexpectedError(const Failure& failure);

class Responder {
public:
    virtual ~Responder() = default;
    // The button pressed; the box's title is filled in.
    virtual Answer answer(const Box& box) = 0;
};
// The host's: a modal box over the active window, waiting for the user.
[[nodiscard]] Responder& hostResponder();
// The responder every box goes to from now on; nullptr for the host's. It must outlive its use.
void useResponder(Responder* responder);
}  // namespace MessageBoxes
