#include "FolderTreeMenu.h"

#include "common/widgets/DriveWait.h"
#include "common/widgets/MessageBoxes.h"
#include "info/frmFile.h"
#include "platform/HostNames.h"
#include "platform/desktop/DocumentOpener.h"
#include "scan/core/FolderTreeModel.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTreeView>

FolderTreeMenu::FolderTreeMenu(QTreeView* tree) : QObject(tree), m_tree(tree) {
    tree->installEventFilter(this);
    tree->viewport()->installEventFilter(this);
}

QMenu* FolderTreeMenu::openMenu() const {
    return m_menu;
}

bool FolderTreeMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ContextMenu)
        return QObject::eventFilter(watched, event);
    const auto* request = static_cast<QContextMenuEvent*>(event);
    // By the menu key, the menu is the current item's, below it; by the mouse, the item's under
    // the pointer (none on empty space).
    QModelIndex node;
    QPoint at;
    if (request->reason() == QContextMenuEvent::Keyboard) {
        node = m_tree->currentIndex();
        at = m_tree->viewport()->mapToGlobal(m_tree->visualRect(node).bottomLeft());
    } else {
        const QPoint inViewport = watched == m_tree->viewport()
                                      ? request->pos()
                                      : m_tree->viewport()->mapFrom(m_tree, request->pos());
        node = m_tree->indexAt(inViewport);
        at = request->globalPos();
    }
    if (node.isValid())
        showFor(node, at);
    return true;
}

void FolderTreeMenu::showFor(const QModelIndex& node, const QPoint& globalPosition) {
    m_tree->setCurrentIndex(node);
    emit chosen(node);
    if (m_menu)
        m_menu->close();
    const QPersistentModelIndex item(node);
    auto* menu = new QMenu(m_tree);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The file info box holds the item now: its Open opens it, as the box's link would.
    connect(menu->addAction(tr("&Open")), &QAction::triggered, this,
            [] { frmFile::box()->Label3_Click(); });
    connect(menu->addAction(tr("Open Containing &Folder")), &QAction::triggered, this,
            [this, item] {
                if (item.isValid())
                    openContainingFolder(item.data(FolderTreeModel::HostPathRole).toByteArray());
            });
    menu->addSeparator();
    connect(menu->addAction(tr("&Copy Path")), &QAction::triggered, this, [item] {
        if (item.isValid())
            QGuiApplication::clipboard()->setText(item.data(FolderTreeModel::KeyRole).toString());
    });
    connect(menu->addAction(tr("Copy &Linux Path")), &QAction::triggered, this, [item] {
        if (item.isValid())
            QGuiApplication::clipboard()->setMimeData(
                hostPathData(item.data(FolderTreeModel::HostPathRole).toByteArray()));
    });
    m_menu = menu;
    menu->popup(globalPosition);
}

QMimeData* FolderTreeMenu::hostPathData(const QByteArray& hostPath) {
    auto* data = new QMimeData;
    const QString text = QString::fromUtf8(hostPath);
    if (text.toUtf8() == hostPath) {
        data->setText(text);
        return data;
    }
    // Text cannot carry these bytes: it gets their stand-ins (which the path box reads back as
    // the same bytes), and the file address the exact ones.
    data->setText(HostNames::toPathText(hostPath));
    data->setData(QStringLiteral("text/uri-list"),
                  DocumentOpener::addressOfHostPath(hostPath) + "\r\n");
    return data;
}

QByteArray FolderTreeMenu::containingFolder(const QByteArray& hostPath) {
    const qsizetype slash = hostPath.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : hostPath.left(slash);
}

void FolderTreeMenu::openContainingFolder(const QByteArray& hostPath) {
    if (hostPath.isEmpty())
        return;
    const QByteArray folder = containingFolder(hostPath);
    // Whether the folder is there asks its drive: the window waits, the rest of the program
    // goes on; given up with Escape, nothing is opened and nothing said.
    QWidget* window = m_tree->window();
    const QPointer<QTreeView> alive(m_tree);
    const std::optional<bool> there = DriveWait::run<bool>(
        {window}, DriveWait::Escape::GivesUp, [folder] { return DocumentOpener::isThere(folder); });
    if (alive.isNull() || !there)
        return;
    if (!*there || !DocumentOpener::handOver(folder))
        MessageBoxes::inform(tr("Unable to open the folder"));
}
