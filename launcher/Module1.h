#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QLocalServer;
class QLocale;

// Helpdoor: starts Foldertrek from Helpdoor's own folder on its web help window ("/h") and ends
// once the help window is up. It shares no code with Foldertrek; besides the command line only
// one word crosses: Foldertrek connects to a local socket that Helpdoor names in the environment
// variable FOLDERTREK_HELP_NOTICE and writes "shown" when its help window is shown. Main is the
// whole program; its steps are separate functions so that tests can run them.
namespace Module1 {
// The main program's file in `ownFolder`.
[[nodiscard]] QString mainProgramPath(const QString& ownFolder);

// Starts `program` with the single argument "/h", detached, without a shell, and does not wait
// for it; `noticeServer` goes into its environment as FOLDERTREK_HELP_NOTICE (none when empty).
// False when the file is missing, is no regular file, or cannot be run; then nothing has been
// started.
[[nodiscard]] bool startMainProgram(const QString& program, const QString& noticeServer = {});

// Waits on `server` for the started program's word: true once it says "shown"; false when it
// ends or drops the connection without it, or does not connect within `connectMilliseconds` or
// say it within `shownMilliseconds`. Needs the QCoreApplication.
[[nodiscard]] bool waitUntilShown(QLocalServer& server, int connectMilliseconds,
                                  int shownMilliseconds);

// Where the programs' translations lie for a Helpdoor in `ownFolder`: the same catalogues as
// Foldertrek's, in share/foldertrek/translations beside bin/.
[[nodiscard]] QString translationsFolder(const QString& ownFolder);
// Puts Qt's own texts and the programs' texts in `locale`'s language in place, where they
// exist, instead of those put in place before; returns the catalogues found ("qtbase",
// "foldertrek"). Needs the QCoreApplication, and again after a new one was made.
QStringList installTranslations(const QString& ownFolder, const QLocale& locale);

// The failure messages' texts, naming the file that was looked for or started.
[[nodiscard]] QString notFoundText(const QString& program);
[[nodiscard]] QString notShownText(const QString& program);

// Everything Main does once it knows its own folder (with the QCoreApplication in place): starts
// the main program found there and waits until its help window is shown, or hands the failure
// message to `reportFailure`. Returns the exit code: 0 when the help window was shown, 1 after
// the failure was reported.
[[nodiscard]] int run(const QString& ownFolder,
                      const std::function<void(const QString& text)>& reportFailure);

// The program: its arguments are ignored. When no display can be opened to show the failure
// message, the message goes to standard error and the exit code is 1 all the same.
int Main(int argc, char** argv);
}  // namespace Module1
