#pragma once

#include "platform/DirectoryReader.h"

#include <functional>

class QLineEdit;
class QString;

// The Browse button and Goto > Browse... of a folder-scan window: picks a folder in the shared
// folder picker and writes it into that window's path box.
namespace BrowseCommand {
// `pathBox` is the window's path box; `writePathBox` is the window's own write of it, which runs
// its path check; the picker lists folders with readers of `readers`' kind. The command stops
// where the box (and so its window) has gone meanwhile.
void run(QLineEdit* pathBox, const std::function<void(const QString&)>& writePathBox,
         const DirectoryReader::Kind& readers);
}  // namespace BrowseCommand
