#pragma once

#include <QString>

// Where the program begins: the command line decides between help-only mode and a normal start.
namespace StartUp {
// The whole argument text: the arguments after the program's name joined by single blanks,
// taken before Qt removes any options of its own.
[[nodiscard]] QString argumentText(int argc, char** argv);

// True for "/h" exactly (case and length significant): the help window alone.
[[nodiscard]] bool isHelpOnly(const QString& argumentText);

// Help-only mode opens only the web help window; anything else loads and shows the splash,
// whose Load opens the frame. A non-empty `folder` (path box text) then replaces the folder the
// primary folder-scan window opened on, and is scanned as Enter in the path box would scan it,
// once the event loop turns.
void Main(const QString& argumentText, const QString& folder = QString());
}  // namespace StartUp
