#include "SaveDialog.h"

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
    QString startFolder;
    try {
        startFolder = QFile::decodeName(WinPath::resolve(InitDir).hostPath());
    } catch (const Failure&) {
        startFolder.clear();
    }
    QFileDialog dialog(m_owner, DialogTitle, startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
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
    if (!Filename.isEmpty())
        dialog.selectFile(Filename);
    listEverythingForStarDotStar(dialog.selectedNameFilter());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        FilterIndex = 0;
        return;
    }
    Filename = dialog.selectedFiles().constFirst();
    FilterIndex = static_cast<int>(names.indexOf(dialog.selectedNameFilter())) + 1;
    if (FilterIndex == 0)
        FilterIndex = 1;
}

void SaveDialog::setResponderForTesting(Responder responder) {
    testResponder() = std::move(responder);
}
