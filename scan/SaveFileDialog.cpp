#include "SaveFileDialog.h"

#include "common/Twips.h"
#include "common/widgets/MessageBoxes.h"
#include "platform/Failure.h"
#include "platform/HostFileWriter.h"
#include "platform/WinPath.h"

#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QTreeView>

#include <optional>

namespace {

// Wider than Qt's own dialog, so that the detail view's columns have room for their texts.
constexpr int designedWidth = 11400;
constexpr int designedHeight = 6900;
// The name column grows to its longest name in view, but not beyond this many average letters.
constexpr int widestNameInLetters = 48;

// What a typed text names: the file name as SaveDialog hands it on, and the host path (empty
// when the text names no file on any drive).
struct TypedTarget {
    QString fileName;
    QByteArray hostPath;
};

bool isSeparator(QChar c) {
    return c == u'\\' || c == u'/';
}

bool startsWithDrive(const QString& text) {
    return text.size() >= 2 && text.at(1) == u':' && text.at(0).isLetter() &&
           text.at(0).unicode() < 0x80;
}

QString joined(const QString& folder, const QString& rest) {
    if (rest.isEmpty())
        return folder;
    return folder.endsWith(u'\\') ? folder + rest : folder + u'\\' + rest;
}

// The typed text with the shown folder put in where the text is relative to it.
QString againstShownFolder(const QString& typed, const ResolvedPath& shown) {
    if (startsWithDrive(typed)) {
        const QString rest = typed.mid(2);
        const bool driveRelative = rest.isEmpty() || !isSeparator(rest.front());
        if (driveRelative && typed.at(0).toUpper() == shown.drive)
            return joined(shown.windowsPath(), rest);
        return typed;  // absolute, or in another drive's current folder
    }
    if (isSeparator(typed.front()))
        return QString(shown.drive) + u':' + typed;
    return joined(shown.windowsPath(), typed);
}

TypedTarget targetOf(const QString& typed, const QByteArray& shownHostFolder) {
    const std::optional<ResolvedPath> shown = WinPath::pathFromHost(shownHostFolder);
    if (!shown && !startsWithDrive(typed)) {
        // A folder that no drive holds (the drive table moved C:): a host path below it.
        QString rest = typed;
        rest.replace(u'\\', u'/');
        const QString host =
            rest.startsWith(u'/') ? rest : QFile::decodeName(shownHostFolder) + u'/' + rest;
        return {host, QFile::encodeName(host)};
    }
    const QString text = shown ? againstShownFolder(typed, *shown) : typed;
    try {
        const ResolvedPath path = WinPath::resolve(text);
        TypedTarget target{path.windowsPath(), path.hostPath()};
        // A trailing separator names a folder; it must not become a file of that name.
        if (isSeparator(typed.back()) && !path.isRoot()) {
            target.fileName += u'\\';
            target.hostPath += '/';
        }
        return target;
    } catch (const Failure&) {
        return {text, {}};
    }
}

}  // namespace

SaveFileDialog::SaveFileDialog(QWidget* owner, const QString& title, const QString& startFolder)
    : QFileDialog(owner, title, startFolder) {
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    m_fileNameBox = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QSize size = Twips::size(designedWidth, designedHeight);
    if (const QScreen* shownOn = screen())
        size = size.boundedTo(shownOn->availableGeometry().size());
    resize(size);
    if (auto* model = findChild<QFileSystemModel*>())
        connect(model, &QFileSystemModel::directoryLoaded, this, &SaveFileDialog::fitColumns);
}

void SaveFileDialog::accept() {
    if (m_fileNameBox == nullptr) {
        // Not Qt's usual dialog: take its choice as a host path.
        const QStringList files = selectedFiles();
        m_chosen = files.isEmpty() ? QString() : files.constFirst();
        QDialog::accept();
        return;
    }
    const QString typed = m_fileNameBox->text();
    if (typed.isEmpty())
        return;
    const TypedTarget target = targetOf(typed, QFile::encodeName(directory().absolutePath()));
    // A folder is opened, as typing a folder's name into a file dialog always did.
    if (HostFileWriter::isFolder(target.hostPath)) {
        setDirectory(QFile::decodeName(target.hostPath));
        m_fileNameBox->clear();
        return;
    }
    if (!target.hostPath.endsWith('/') && HostFileWriter::exists(target.hostPath)) {
        const MessageBoxes::Box question{
            tr("%1 already exists.\nDo you want to replace it?").arg(target.fileName),
            windowTitle(), MessageBoxes::Icon::Exclamation, MessageBoxes::Buttons::YesNo};
        if (MessageBoxes::show(question) != MessageBoxes::Answer::Yes)
            return;
    }
    m_chosen = target.fileName;
    QDialog::accept();
}

void SaveFileDialog::fitColumns(const QString& loadedFolder) {
    auto* view = findChild<QTreeView*>(QStringLiteral("treeView"));
    if (view == nullptr || loadedFolder != directory().absolutePath())
        return;
    QHeaderView* header = view->header();
    const int widestName = view->fontMetrics().averageCharWidth() * widestNameInLetters;
    int wanted = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const int before = header->sectionSize(column);
        view->resizeColumnToContents(column);
        if (column == 0)
            header->resizeSection(0, qMax(before, qMin(header->sectionSize(0), widestName)));
        wanted += header->sectionSize(column);
    }
    const int missing = wanted - view->viewport()->width();
    if (missing <= 0)
        return;
    int width = this->width() + missing;
    if (const QScreen* shownOn = screen())
        width = qMin(width, shownOn->availableGeometry().width());
    resize(qMax(width, this->width()), height());
}
