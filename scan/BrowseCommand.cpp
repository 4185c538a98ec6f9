#include "BrowseCommand.h"

#include "common/MessageBoxes.h"
#include "platform/Failure.h"
#include "scan/DirListBox.h"
#include "scan/DriveListBox.h"
#include "scan/frmBrowse.h"
#include "scan/frmMain.h"
#include "scan/modMain.h"

#include <QLineEdit>
#include <QPointer>

namespace BrowseCommand {

void run(frmMain& window) {
    const QPointer<frmMain> target(&window);
    try {
        // 1. Normalise the path box; writing it runs the window's path check.
        window.writePathBox(modMain::NormalizeFolderPath(window.Text1->text()));
        if (target.isNull())
            return;
        try {
            // 2. The drive list on the path's drive: reaching the picker loads it, and a new
            //    drive opens that drive's current folder.
            frmBrowse* picker = frmBrowse::picker();
            picker->Drive1->setDrive(window.Text1->text());
            // 3. The folder list on the path itself.
            picker->Dir1->setPath(window.Text1->text());
        } catch (const Failure& failure) {
            if (failure.number() == ErrorNumber::DeviceUnavailable) {
                MessageBoxes::inform(QStringLiteral("Unable to find device"));
            } else if (failure.number() == ErrorNumber::PathNotFound) {
                MessageBoxes::inform(QStringLiteral("Unable to open folder / drive"));
            } else {
                throw;
            }
        }
    } catch (const Failure& failure) {
        MessageBoxes::showUnexpectedError(failure);
        frmBrowse::unload();
        return;
    }

    // 4. The picker, modal over the frame, until Ok or Cancel.
    const std::optional<QString> chosen = frmBrowse::picker()->showModal();
    // 5. and 6. Cancel keeps the box as step 1 left it; Ok writes the chosen folder back.
    if (target.isNull() || !chosen)
        return;
    window.writePathBox(*chosen);
}

}  // namespace BrowseCommand
