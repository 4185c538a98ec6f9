#pragma once

#include <QObject>

class QHelpEvent;
class QModelIndex;
class QTreeView;

// Keeps a folder tree's one column as wide as the widest row in view, so that long names scroll
// horizontally instead of being cut, the way the old tree control did; only the rows on screen
// are measured, so a tree of a million rows costs no more than one of ten. An item whose text
// is still cut (outside the view, left or right) shows its whole text as its tool tip.
// Owned by the view it is made for.
class FolderTreeFit : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderTreeFit)

public:
    explicit FolderTreeFit(QTreeView* view);
    ~FolderTreeFit() override;

    // The width the column needs for the rows now in view (never less than the view's width).
    [[nodiscard]] int widthForRowsInView() const;
    // Whether an item's text lies partly outside the view or is elided in its cell.
    [[nodiscard]] bool isTextCut(const QModelIndex& index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule();
    void fit();
    bool showFullText(QHelpEvent* event);

    QTreeView* m_view;
    // The view's viewport, whose events are watched. Only compared: its last events come while
    // the view is being destroyed, when the view itself may no longer be asked anything.
    QObject* m_viewport;
    bool m_scheduled = false;
};
