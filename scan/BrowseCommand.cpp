#include "BrowseCommand.h"

#include "common/modMain.h"
#include "common/widgets/DirListBox.h"
#include "common/widgets/DriveListBox.h"
#include "common/widgets/MessageBoxes.h"
#include "platform/Failure.h"
#include "scan/frmBrowse.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>

namespace BrowseCommand {

void run(QLineEdit* pathBox, const std::function<void(const QString&)>& writePathBox,
         const DirectoryReader::Kind& readers) {
    const QPointer<QLineEdit> target(pathBox);
    try {
        // 1. Normalise the path box; writing it runs the window's path check.
        writePathBox(modMain::NormalizeFolderPath(pathBox->text()));
        if (target.isNull())
            return;
        try {
            // 2. The drive list on the path's drive: reaching the picker loads it, and a new
            //    drive opens that drive's current folder.
            frmBrowse* picker = frmBrowse::picker();
            picker->Dir1->setReaders(readers);
            picker->Drive1->setDrive(pathBox->text());
            // 3. The folder list on the path itself.
            picker->Dir1->setPath(pathBox->text());
        } catch (const Failure& failure) {
            if (failure.number() == ErrorNumber::DeviceUnavailable) {
                MessageBoxes::inform(
                    QCoreApplication::translate("BrowseCommand", "Unable to find device"));
            } else if (failure.number() == ErrorNumber::PathNotFound) {
                MessageBoxes::inform(
                    QCoreApplication::translate("BrowseCommand", "Unable to open folder / drive"));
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
    writePathBox(*chosen);
}

}  // namespace BrowseCommand
