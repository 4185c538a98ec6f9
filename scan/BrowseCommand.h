#pragma once

#include "platform/DirectoryReader.h"

#include <functional>

class QLineEdit;
class QString;

// The Browse button and Goto > Browse... of a folder-scan window: picks a folder in the shared
// folder picker and writes it into that window's path box.
namespace BrowseCommand {
// `pathBox` is the window's path box; `writePathBox` is the window's own write of it, which starts
// its path check; `whenPathChecked` calls its argument once that check has answered (false: it
// was given up, and the command stops there). The picker lists folders with readers of
// `readers`' kind. The command stops where the box (and so its window) has gone meanwhile.
using WhenPathChecked = std::function<void(std::function<void(bool)>)>;
void run(QLineEdit* pathBox, const std::function<void(const QString&)>& writePathBox,
         const WhenPathChecked& whenPathChecked, const DirectoryReader::Kind& readers);
}  // namespace BrowseCommand
