#include "FolderTreeMenu.h"

#include "common/DriveTexts.h"
#include "common/widgets/MessageBoxes.h"
#include "info/frmFile.h"
#include "platform/DriveAsk.h"
#include "platform/DriveHealth.h"
#include "platform/HostNames.h"
#include "platform/WinPath.h"
#include "platform/desktop/DocumentOpener.h"
#include "scan/core/FolderTreeModel.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTreeView>

FolderTreeMenu::FolderTreeMenu(QTreeView* tree)
    : QObject(tree), m_tree(tree), m_openAsk(new DriveAsk(this)) {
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
    // Whether the folder is there asks its drive: the answer comes later, and the menu's tree
    // goes on meanwhile; a drive that does not answer is told at once.
    m_openAsk->ask<bool>(
        DriveHealth::driveOf(folder), [folder] { return DocumentOpener::isThere(folder); },
        [folder](bool there) {
            if (!there || !DocumentOpener::handOver(folder))
                MessageBoxes::inform(tr("Unable to open the folder"));
        },
        [folder] {
            const QString shown = WinPath::fromHost(folder);
            MessageBoxes::inform(DriveTexts::notAnswering(
                shown.isEmpty() ? HostNames::toPathText(folder) : shown));
        });
}
