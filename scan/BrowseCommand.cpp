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
#include <memory>

namespace BrowseCommand {

namespace {

QString text(const char* source) {
    return QCoreApplication::translate("BrowseCommand", source);
}

// Steps 4 to 6, run from the event loop once the picker is ready to be shown; and the handling
// of the command's own folder, whose answer may come before the picker shows or while it does.
// `pending` lives until the picker is gone.
void showWhenReady(frmBrowse* picker, const QPointer<QLineEdit>& target,
                   const std::function<void(const QString&)>& writePathBox) {
    auto* pending = new QObject;
    QObject::connect(picker, &QObject::destroyed, pending, &QObject::deleteLater);
    const QPointer<frmBrowse> loaded(picker);
    QObject::connect(picker, &frmBrowse::targetFailed, pending, [loaded](const Failure& failure) {
        if (failure.number() == ErrorNumber::PathNotFound) {
            // The picker opens with its lists as the drive list left them.
            MessageBoxes::inform(text("Unable to open folder / drive"));
            if (!loaded.isNull())
                loaded->openFolderOfChosenDrive();
            return;
        }
        MessageBoxes::showUnexpectedError(failure);
        frmBrowse::unload();
    });
    auto shown = std::make_shared<bool>(false);
    const auto show = [loaded, target, writePathBox, shown] {
        if (*shown || loaded.isNull() || !frmBrowse::isLoaded())
            return;
        *shown = true;
        // 4. The picker, modal over the frame, until Ok or Cancel.
        const std::optional<QString> chosen = loaded->showModal();
        // 5. and 6. Cancel keeps the box as step 1 left it; Ok writes the chosen folder back.
        if (target.isNull() || !chosen)
            return;
        writePathBox(*chosen);
    };
    // Queued: the picker's modal loop runs from the event loop, not inside the list's answer.
    QObject::connect(picker, &frmBrowse::readyToShow, pending, show, Qt::QueuedConnection);
    // The answer came already (while a message box of the steps before was open).
    if (picker->isReady())
        QMetaObject::invokeMethod(pending, show, Qt::QueuedConnection);
}

}  // namespace

void run(QLineEdit* pathBox, const std::function<void(const QString&)>& writePathBox,
         const DirectoryReader::Kind& readers) {
    // The picker is loaded only while a Browse runs: one that is waiting for its folder list
    // shows soon, and a second one would only open it twice.
    if (frmBrowse::isLoaded())
        return;
    const QPointer<QLineEdit> target(pathBox);
    frmBrowse* picker = nullptr;
    try {
        // 1. Normalise the path box; writing it runs the window's path check.
        writePathBox(modMain::NormalizeFolderPath(pathBox->text()));
        if (target.isNull())
            return;
        try {
            // 2. The drive list on the path's drive: reaching the picker loads it, and a new
            //    drive opens that drive's current folder.
            picker = frmBrowse::picker();
            picker->Dir1->setReaders(readers);
            picker->Drive1->setDrive(pathBox->text());
            // 3. The folder list on the path itself; how that ends comes later.
            picker->openTarget(pathBox->text());
        } catch (const Failure& failure) {
            if (failure.number() != ErrorNumber::DeviceUnavailable)
                throw;
            MessageBoxes::inform(text("Unable to find device"));
        }
    } catch (const Failure& failure) {
        MessageBoxes::showUnexpectedError(failure);
        frmBrowse::unload();
        return;
    }
    if (picker != nullptr && frmBrowse::isLoaded())
        showWhenReady(picker, target, writePathBox);
}

}  // namespace BrowseCommand
