#pragma once

#include "app/CommandLine.h"

// `foldertrek --report FILE FOLDER`: the folder scanned and its report written without a window,
// a display or the web engine, through the same walk, report and safe writer as the folder-scan
// window, so that the file is the one the window's File > Save Results would save.
//
// Before the walk the target is checked as the save would check it, so that a refused file is
// told at once. Folders that could not be read are named on standard error, one a line; on a
// terminal, a progress line stands there meanwhile. An interrupt (Ctrl+C) ends the run with no
// file and no temporary file left, as the interrupt itself ends a program.
namespace BatchReport {

// Exit statuses: the report was written; the folder could not be scanned or the file not
// written (CommandLine::usageErrorStatus for a wrong command line).
constexpr int written = 0;
constexpr int failed = 1;

// The whole run, once the QCoreApplication stands (a QGuiApplication for rich text, which needs
// the font system): returns the exit status.
[[nodiscard]] int run(const CommandLine::Request& request);

}  // namespace BatchReport
