#include "FolderTreeModel.h"

#include <limits>

namespace {

// Qt counts rows in int: a node with more children than that shows the first INT_MAX of them.
int clampRows(std::uint32_t rows) {
    return rows > std::uint32_t(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                 : int(rows);
}

}  // namespace

FolderTreeModel::FolderTreeModel(const FolderTree* tree, QObject* parent)
    : QAbstractItemModel(parent), m_tree(tree) {}

void FolderTreeModel::beginReset() {
    if (m_resetting)
        return;
    beginResetModel();
    m_resetting = true;
}

void FolderTreeModel::endReset() {
    if (!m_resetting)
        return;
    m_resetting = false;
    endResetModel();
}

FolderTree::Node FolderTreeModel::nodeAt(const QModelIndex& index) const {
    if (m_resetting || !index.isValid() || index.model() != this)
        return 0;
    const auto node = FolderTree::Node(index.internalId());
    return m_tree->contains(node) ? node : 0;
}

QModelIndex FolderTreeModel::indexOf(FolderTree::Node node) const {
    if (m_resetting || !m_tree->contains(node))
        return {};
    return createIndex(int(m_tree->row(node)), 0, quintptr(node));
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (m_resetting || row < 0 || column != 0)
        return {};
    FolderTree::Node parentNode = 0;
    if (parent.isValid()) {
        parentNode = nodeAt(parent);
        if (parentNode == 0)
            return {};
    }
    const FolderTree::Node node = m_tree->child(parentNode, std::uint32_t(row));
    return node == 0 ? QModelIndex() : createIndex(row, 0, quintptr(node));
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
    const FolderTree::Node node = nodeAt(child);
    if (node == 0)
        return {};
    return indexOf(m_tree->parent(node));
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
    if (m_resetting)
        return 0;
    if (!parent.isValid())
        return clampRows(m_tree->topLevelCount());
    if (parent.column() != 0)
        return 0;
    const FolderTree::Node node = nodeAt(parent);
    return node == 0 ? 0 : clampRows(m_tree->childCount(node));
}

int FolderTreeModel::columnCount(const QModelIndex& parent) const {
    Q_UNUSED(parent);
    return 1;
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
    const FolderTree::Node node = nodeAt(index);
    if (node == 0)
        return {};
    switch (role) {
        case Qt::DisplayRole:
            return m_tree->text(node);
        case Qt::ToolTipRole:
            switch (m_tree->state(node)) {
                case FolderTree::State::Unreadable:
                    return tr("This folder could not be read; its contents are not listed.");
                case FolderTree::State::NotEntered:
                    return tr("This folder belongs to the system's kernel and was not entered.");
                default:
                    return {};
            }
        case StateRole:
            return int(m_tree->state(node));
        case KeyRole:
            return m_tree->key(node);
        case FullPathRole:
            return m_tree->fullPath(node);
        case HostPathRole:
            return m_tree->hostPath(node);
        default:
            return {};
    }
}

QVariant FolderTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return tr("Name");
    return {};
}

Qt::ItemFlags FolderTreeModel::flags(const QModelIndex& index) const {
    const FolderTree::Node node = nodeAt(index);
    if (node == 0)
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_tree->state(node) == FolderTree::State::File)
        result |= Qt::ItemNeverHasChildren;
    return result;
}
