#include "SaveDialog.h"

#include "scan/SaveFileDialog.h"

#include "platform/Failure.h"
#include "platform/HostNames.h"
#include "platform/WinPath.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QStringList>

namespace {

// The host path of a Windows path (or of a host path, "/..." or "~..."), for the dialog that
// browses the host, as a path text that keeps every byte; empty when the text names nothing.
QString hostPathText(const QString& path) {
    if (const std::optional<QByteArray> host = WinPath::hostPathOfText(path))
        return HostNames::toPathText(*host);
    try {
        return HostNames::toPathText(WinPath::resolve(path).hostPath());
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
    if (m_answerer)
        m_answerer->answer(*this);
    else
        askTheUser();
}

void SaveDialog::askTheUser() {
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
        dialog.selectPreviousFile(hostPathText(Filename));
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
