#include "DirListBox.h"

#include "common/DriveTexts.h"
#include "common/widgets/MessageBoxes.h"
#include "platform/DriveAsk.h"
#include "platform/DriveHealth.h"
#include "platform/FileSystemFolder.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <new>
#include <optional>

namespace {

constexpr int namesRole = Qt::UserRole;  // the entry's names from the drive root down

// A folder's listing as its thread hands it back.
struct Listing {
    QStringList names;
    std::optional<Failure> failure;
};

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

    // While a listing waits longer than a moment, the note covers the entries of the folder
    // shown before, which may be another drive's.
    m_waitNote = new QLabel(DriveTexts::waiting(), viewport());
    m_waitNote->setAlignment(Qt::AlignCenter);
    m_waitNote->setWordWrap(true);
    m_waitNote->setAutoFillBackground(true);
    m_waitNote->setBackgroundRole(QPalette::Base);
    m_waitNote->hide();
    m_waitNote->setGeometry(viewport()->rect());
    m_ask = new DriveAsk(this);
    connect(m_ask, &DriveAsk::waitingLong, this, [this] {
        m_waitNote->show();
        emit waitingLong();
    });
    connect(m_ask, &DriveAsk::waitEnded, m_waitNote, &QWidget::hide);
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
    ResolvedPath folder;
    try {
        folder = WinPath::resolve(text);
    } catch (const Failure& failure) {
        // No drive to ask: the owner hears of it as of any folder that cannot be opened, and
        // as late, so that it handles every failure the one way.
        m_ask->giveUp();
        const int opening = ++m_openings;
        QMetaObject::invokeMethod(
            this,
            [this, opening, failure] {
                if (opening == m_openings)
                    emit openFailed(failure);
            },
            Qt::QueuedConnection);
        return;
    }
    open(folder, Asker::Owner);
}

bool DirListBox::isWaiting() const {
    return m_ask->isWaiting();
}

void DirListBox::giveUp() {
    if (!m_ask->isWaiting())
        return;
    m_ask->giveUp();
    fill(m_asked, {}, tr("(not read)"));
    emit listed();
}

void DirListBox::open(const ResolvedPath& folder, Asker asker) {
    ++m_openings;
    m_asked = folder;
    QByteArray drive = "/";
    try {
        drive = DriveHealth::driveOf(folder.hostPath());
    } catch (const Failure&) {
        // The drive left the table: the listing finds that out, at once.
    }
    m_ask->ask<Listing>(
        drive,
        [folder, readers = m_readers] {
            Listing listing;
            try {
                listing.names = subFolders(folder, *readers);
            } catch (const Failure& failure) {
                listing.failure = failure;
            } catch (const std::bad_alloc&) {
                listing.failure = Failure::fromNumber(ErrorNumber::OutOfMemory);
            }
            return listing;
        },
        [this, folder, asker](const Listing& listing) {
            if (listing.failure)
                failedFolder(asker, *listing.failure);
            else
                listedFolder(folder, listing.names);
        },
        [this, folder] { notAnswered(folder); });
}

void DirListBox::listedFolder(const ResolvedPath& folder, const QStringList& children) {
    fill(folder, children);
    emit listed();
}

void DirListBox::failedFolder(Asker asker, const Failure& failure) {
    switch (asker) {
        case Asker::Owner:
            emit openFailed(failure);
            return;
        case Asker::Entry: {
            // Gone or locked since it was listed: say so and show the open folder as it is now.
            const QPointer<DirListBox> alive(this);
            MessageBoxes::inform(tr("Unable to open folder / drive"));
            if (!alive.isNull())
                open(m_open, Asker::EntryBack);
            return;
        }
        case Asker::EntryBack: {
            ResolvedPath root;
            root.drive = m_open.drive;
            open(root, Asker::EntryRoot);
            return;
        }
        case Asker::EntryRoot:
            showUnreadableDrive(m_open.drive);
            emit listed();
            return;
    }
}

void DirListBox::notAnswered(const ResolvedPath& folder) {
    fill(folder, {}, tr("(not answering)"));
    const QPointer<DirListBox> alive(this);
    MessageBoxes::inform(DriveTexts::notAnswering(folder.windowsPath()));
    if (!alive.isNull())
        emit listed();
}

void DirListBox::showUnreadableDrive(QChar drive) {
    ResolvedPath root;
    root.drive = drive.toUpper();
    fill(root, {}, tr("(cannot be read)"));
}

void DirListBox::fill(const ResolvedPath& folder, const QStringList& children,
                      const QString& note) {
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
    if (!note.isEmpty()) {
        auto* noteItem = new QTreeWidgetItem(m_openItem, {note});
        noteItem->setFlags(Qt::NoItemFlags);
        QFont italic = noteItem->font(0);
        italic.setItalic(true);
        noteItem->setFont(0, italic);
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
    open(pathOfEntry(item), Asker::Entry);
}

void DirListBox::drawBranches(QPainter* /*painter*/, const QRect& /*rect*/,
                              const QModelIndex& /*index*/) const {
    // Every entry is open for good: no expand or collapse marks, no branch lines.
}

void DirListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && isWaiting()) {
        giveUp();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openEntry(currentItem());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

bool DirListBox::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize)
        m_waitNote->setGeometry(viewport()->rect());
    return QTreeWidget::viewportEvent(event);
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
