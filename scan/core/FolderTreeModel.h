#pragma once

#include "scan/core/FolderTree.h"

#include <QAbstractItemModel>

// The item model of a folder-scan window's tree view over its FolderTree: one column, the
// node's text for display; the view holds no copy of the data. Rows come from the tree's child
// index in constant time, so a view with uniform row heights stays quick with a million rows.
// The window brackets every change of the tree with beginReset()/endReset() (clearing it, and a
// walk from start to end); in between the model shows nothing, so a repaint during the walk
// cannot reach a half-built tree.
class FolderTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Role {
        StateRole = Qt::UserRole + 1,  // int: FolderTree::State of the node
        KeyRole,                       // QString: FolderTree::key
        FullPathRole,                  // QString: FolderTree::fullPath
        HostPathRole,                  // QByteArray: FolderTree::hostPath
    };

    explicit FolderTreeModel(const FolderTree* tree, QObject* parent = nullptr);

    // The tree shown from now on; only between beginReset() and endReset().
    void setTree(const FolderTree* tree) { m_tree = tree; }

    void beginReset();
    void endReset();

    // The tree node an index stands for (0 for an invalid index).
    [[nodiscard]] FolderTree::Node nodeAt(const QModelIndex& index) const;
    // The index of a node (invalid for 0 or a node the tree does not hold).
    [[nodiscard]] QModelIndex indexOf(FolderTree::Node node) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The one column's title: the view hides its header, but a screen reader reads it.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    const FolderTree* m_tree;
    bool m_resetting = false;
};
