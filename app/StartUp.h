#pragma once

#include <QString>

// Where the program begins: the command line decides between help-only mode and a normal start.
namespace StartUp {
// The whole argument text: the arguments after the program's name joined by single blanks,
// taken before Qt removes any options of its own.
[[nodiscard]] QString argumentText(int argc, char** argv);

// "/h" exactly (case and length significant) opens only the web help window; anything else
// loads and shows the splash, whose Load opens the frame.
void Main(const QString& argumentText);
}  // namespace StartUp
