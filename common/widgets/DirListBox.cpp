#include "DirListBox.h"

#include "common/widgets/DriveWait.h"
#include "common/widgets/MessageBoxes.h"
#include "platform/Failure.h"
#include "platform/FileSystemFolder.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QStyle>

namespace {

constexpr int namesRole = Qt::UserRole;  // the entry's names from the drive root down

}  // namespace

DirListBox::DirListBox(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setHeaderLabel(tr("Folders"));  // hidden, but read by a screen reader
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setIndentation(12);
    setSelectionMode(QAbstractItemView::SingleSelection);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { openEntry(item); });
}

DirListBox::~DirListBox() = default;

QStringList DirListBox::subFolders(const ResolvedPath& folder,
                                   const DirectoryReader::Kind& readers) {
    try {
        QStringList names;
        for (const FileSystemFolder& sub : FileSystemFolder(folder, readers).SubFolders()) {
            const QString name = sub.Name();
            if (!name.startsWith(u'.'))
                names << name;  // hidden folders stay out of the list
        }
        return names;
    } catch (const Failure& failure) {
        // A folder that may not be read cannot be opened, as the current folder cannot be
        // changed to it: both count as a folder not found.
        if (failure.number() == ErrorNumber::PermissionDenied)
            throw Failure::fromNumber(ErrorNumber::PathNotFound);
        throw;
    }
}

void DirListBox::setPath(const QString& text) {
    open(WinPath::resolve(text));
}

void DirListBox::open(const ResolvedPath& folder) {
    // Listing may wait on the drive: the list's window and the one it was opened from wait,
    // the rest of the program goes on. Given up with Escape, the folder could not be opened.
    const QPointer<DirListBox> alive(this);
    const std::optional<QStringList> children = DriveWait::run<QStringList>(
        {window(), DriveWait::windowOf(QApplication::focusWidget())}, DriveWait::Escape::GivesUp,
        [folder, readers = m_readers] {
            return subFolders(folder, *readers);  // throws before anything changes
        });
    if (alive.isNull())
        return;
    if (!children)
        throw Failure::fromNumber(ErrorNumber::PathNotFound);
    fill(folder, *children, true);
}

void DirListBox::showUnreadableDrive(QChar drive) {
    ResolvedPath root;
    root.drive = drive.toUpper();
    fill(root, {}, false);
}

void DirListBox::fill(const ResolvedPath& folder, const QStringList& children, bool readable) {
    clear();
    m_open = folder;
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);

    ResolvedPath step;
    step.drive = folder.drive;
    auto* item = new QTreeWidgetItem(this, {step.windowsPath()});
    item->setIcon(0, openIcon);
    item->setData(0, namesRole, step.names);
    for (const QString& name : folder.names) {
        step = step.child(name);
        item = new QTreeWidgetItem(item, {name});
        item->setIcon(0, openIcon);
        item->setData(0, namesRole, step.names);
    }
    m_openItem = item;
    for (const QString& name : children) {
        auto* child = new QTreeWidgetItem(m_openItem, {name});
        child->setIcon(0, closedIcon);
        child->setData(0, namesRole, folder.child(name).names);
    }
    if (!readable) {
        auto* note = new QTreeWidgetItem(m_openItem, {tr("(cannot be read)")});
        note->setFlags(Qt::NoItemFlags);
        QFont italic = note->font(0);
        italic.setItalic(true);
        note->setFont(0, italic);
    }
    expandAll();
    setCurrentItem(m_openItem);
    // The parents stay in sight above the open folder as long as the list can show them.
    scrollToTop();
    scrollToItem(m_openItem, QAbstractItemView::EnsureVisible);
}

ResolvedPath DirListBox::pathOfEntry(const QTreeWidgetItem* item) const {
    ResolvedPath path;
    path.drive = m_open.drive;
    path.names = item->data(0, namesRole).toStringList();
    return path;
}

void DirListBox::openEntry(QTreeWidgetItem* item) {
    if (item == nullptr || !(item->flags() & Qt::ItemIsEnabled))
        return;
    const ResolvedPath target = pathOfEntry(item);
    try {
        open(target);
    } catch (const Failure&) {
        // Gone or locked since it was listed: say so and show the open folder as it is now.
        MessageBoxes::inform(tr("Unable to open folder / drive"));
        try {
            open(m_open);
        } catch (const Failure&) {
            try {
                ResolvedPath root;
                root.drive = m_open.drive;
                open(root);
            } catch (const Failure&) {
                showUnreadableDrive(m_open.drive);
            }
        }
    }
}

void DirListBox::drawBranches(QPainter* /*painter*/, const QRect& /*rect*/,
                              const QModelIndex& /*index*/) const {
    // Every entry is open for good: no expand or collapse marks, no branch lines.
}

void DirListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openEntry(currentItem());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

QStringList DirListBox::entryTexts() const {
    QStringList texts;
    for (const QTreeWidgetItem* item = m_openItem; item != nullptr; item = item->parent())
        texts.prepend(item->text(0));
    return texts;
}

QStringList DirListBox::subFolderTexts() const {
    QStringList texts;
    if (m_openItem == nullptr)
        return texts;
    for (int i = 0; i < m_openItem->childCount(); ++i) {
        if (m_openItem->child(i)->flags() & Qt::ItemIsEnabled)
            texts << m_openItem->child(i)->text(0);
    }
    return texts;
}
