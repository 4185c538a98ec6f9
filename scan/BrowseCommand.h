#pragma once

class frmMain;

// The Browse button and Goto > Browse... of a folder-scan window: picks a folder in the shared
// folder picker and writes it into that window's path box.
namespace BrowseCommand {
void run(frmMain& window);
}
