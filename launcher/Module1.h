#pragma once

#include <QString>
#include <functional>

// Helpdoor: starts Foldertrek from Helpdoor's own folder on its web help window ("/h") and ends.
// It shares no code with Foldertrek; only the command line crosses between the two programs.
// Main is the whole program; its steps are separate functions so that tests can run them.
namespace Module1 {
// The main program's file in `ownFolder`.
[[nodiscard]] QString mainProgramPath(const QString& ownFolder);

// Starts `program` with the single argument "/h", detached, without a shell, and does not wait
// for it. False when the file is missing, is no regular file, or cannot be run; then nothing has
// been started.
[[nodiscard]] bool startMainProgram(const QString& program);

// The failure message's text, naming the file that was looked for.
[[nodiscard]] QString notFoundText(const QString& program);

// Everything Main does once it knows its own folder: starts the main program found there, or
// hands the failure message to `reportFailure`. Returns the exit code: 0 when Foldertrek was
// started, 1 after the failure was reported.
[[nodiscard]] int run(const QString& ownFolder,
                      const std::function<void(const QString& text)>& reportFailure);

// The program: its arguments are ignored. When no display can be opened to show the failure
// message, the message goes to standard error and the exit code is 1 all the same.
int Main(int argc, char** argv);
}  // namespace Module1
