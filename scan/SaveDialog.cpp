#include "SaveDialog.h"

#include "scan/SaveFileDialog.h"

#include "platform/Failure.h"
#include "platform/WinPath.h"

#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QStringList>

namespace {
SaveDialog::Responder& testResponder() {
    static SaveDialog::Responder responder;
    return responder;
}

// The host path of a Windows path (or of a host path, as it stands), for the dialog that
// browses the host; empty when the text names nothing on any drive.
QString hostPathText(const QString& path) {
    if (path.startsWith(u'/'))
        return path;
    try {
        return QFile::decodeName(WinPath::resolve(path).hostPath());
    } catch (const Failure&) {
        return {};
    }
}
}  // namespace

SaveDialog::SaveDialog(QWidget* owner) : QObject(owner), m_owner(owner) {}

QStringList SaveDialog::filterNames() const {
    const QStringList parts = Filter.split('|');
    QStringList names;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        names << parts.at(i);
    return names;
}

void SaveDialog::ShowSave() {
    if (testResponder()) {
        testResponder()(*this);
        return;
    }
    const QStringList names = filterNames();
    // The start folder comes as a Windows path; the dialog itself browses the host.
    SaveFileDialog dialog(m_owner, DialogTitle, hostPathText(InitDir));
    dialog.setNameFilters(names);
    // "*.*" means every file, as it always has; the dialog itself would list only names with a dot.
    const auto listEverythingForStarDotStar = [&dialog](const QString& filter) {
        if (!filter.contains(QStringLiteral("(*.*)")))
            return;
        if (auto* model = dialog.findChild<QFileSystemModel*>())
            model->setNameFilters({QStringLiteral("*")});
    };
    connect(&dialog, &QFileDialog::filterSelected, &dialog, listEverythingForStarDotStar);
    if (FilterIndex >= 1 && FilterIndex <= names.size())
        dialog.selectNameFilter(names.at(FilterIndex - 1));
    // The last name again, in its own folder (which then comes before InitDir, as it always did).
    if (!Filename.isEmpty())
        dialog.selectFile(hostPathText(Filename));
    listEverythingForStarDotStar(dialog.selectedNameFilter());
    if (dialog.exec() != QDialog::Accepted || dialog.chosenFile().isEmpty()) {
        FilterIndex = 0;
        return;
    }
    Filename = dialog.chosenFile();
    FilterIndex = static_cast<int>(names.indexOf(dialog.selectedNameFilter())) + 1;
    if (FilterIndex == 0)
        FilterIndex = 1;
}

void SaveDialog::setResponderForTesting(Responder responder) {
    testResponder() = std::move(responder);
}
