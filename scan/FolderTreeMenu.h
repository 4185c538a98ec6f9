#pragma once

#include <QByteArray>
#include <QModelIndex>
#include <QObject>
#include <QPointer>

class DriveAsk;
class QMenu;
class QMimeData;
class QPoint;
class QTreeView;

// The folder tree's context menu. A right-click, or the menu key, on an item makes it the current
// item and tells `chosen` as a click does (the window hands it to the file info box), then offers:
// Open (the file info box's Open, on that item), Open Containing Folder (the desktop's file
// manager on the folder that holds it), Copy Path (its Windows-style path) and Copy Linux Path
// (its host path; a name that is not UTF-8 also goes as its exact bytes, a text/uri-list).
class FolderTreeMenu : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderTreeMenu)

public:
    // Serves `tree` for as long as it lives.
    explicit FolderTreeMenu(QTreeView* tree);

    // The menu while it is open (it closes by itself after a choice); nullptr otherwise.
    [[nodiscard]] QMenu* openMenu() const;

    // What Copy Linux Path puts on the clipboard for a host path.
    [[nodiscard]] static QMimeData* hostPathData(const QByteArray& hostPath);
    // The host folder that holds a host path ("/" holds itself).
    [[nodiscard]] static QByteArray containingFolder(const QByteArray& hostPath);

signals:
    void chosen(const QModelIndex& node);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showFor(const QModelIndex& node, const QPoint& globalPosition);
    void openContainingFolder(const QByteArray& hostPath);

    QTreeView* m_tree;
    QPointer<QMenu> m_menu;
    DriveAsk* m_openAsk;  // whether the containing folder is there
};
