#pragma once

#include "scan/core/ReportFormat.h"
#include "scan/core/ReportSpelling.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// Foldertrek's command line, read before any window or display is needed:
//   foldertrek [folder]      the primary folder-scan window opens on the folder and scans it
//   foldertrek --report FILE [--format text|rtf] [--paths windows|host] folder
//                            the report of the folder written to FILE ("-": standard output),
//                            without a window or a display
//   foldertrek --help | -h   the usage on standard output
//   foldertrek --version|-v  the version on standard output
//   foldertrek /h            the help window alone (recognised before this parser, see StartUp)
// Qt's own options (-platform, -style, -display, ...) are accepted and left for Qt to take.
namespace CommandLine {

struct Request {
    enum class Action { Start, PrintHelp, PrintVersion, UsageError, Report };
    Action action = Action::Start;
    // Start, Report: the folder argument's bytes exactly as the host gave them; empty when none
    // was given (Start only).
    QByteArray folder;
    // Report: the file's bytes as given, "-" for standard output; the format (rich text for
    // --format rtf, or a name ending in ".rtf" without --format) and the item lines' spelling.
    QByteArray reportFile;
    ReportFormat::Format format = ReportFormat::Format::PlainText;
    ReportSpelling spelling = ReportSpelling::Windows;
    // UsageError: what was wrong, one line.
    QString error;
};

// Reads the arguments after the program's name (raw bytes, as main() receives them).
[[nodiscard]] Request read(int argc, char** argv);

// The text --help prints, ending in a line feed.
[[nodiscard]] QString helpText();
// The text --version prints: the program's name and version, ending in a line feed.
[[nodiscard]] QString versionText();

// Exit status of a wrong command line (as the usual command-line programs use it).
constexpr int usageErrorStatus = 2;
// The report file argument that means standard output.
constexpr char standardOutput[] = "-";

// The home folder of a user by login name, of the program's own user for an empty name; empty
// when there is no such user.
using HomeFolders = std::function<QByteArray(const QByteArray& user)>;

// The path box text for a folder argument, in the program's Windows-style grammar: a text that
// starts with a drive letter and colon, or with a backslash, is the program's own spelling and
// kept as given; "~", "~user" and "~/..." lead into home folders (`homeFolders`); any other text
// is a host path, relative ones taken from `workingFolder`. A host path that no drive holds, or
// the home of a user who does not exist, is kept as given.
[[nodiscard]] QString pathBoxText(const QByteArray& folder, const QByteArray& workingFolder,
                                  const HomeFolders& homeFolders);

// The file name of a report file argument as the writer of saved reports takes it: a Windows
// spelling (a drive letter and colon, or a leading backslash) as given, any other text a host
// path ("/…" text that keeps every byte), relative ones taken from `workingFolder`.
[[nodiscard]] QString reportFileName(const QByteArray& file, const QByteArray& workingFolder);

}  // namespace CommandLine
