#include "FolderTreeFit.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

FolderTreeFit::FolderTreeFit(QTreeView* view)
    : QObject(view), m_view(view), m_viewport(view->viewport()) {
    view->header()->setStretchLastSection(false);
    view->header()->setSectionResizeMode(QHeaderView::Fixed);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setTextElideMode(Qt::ElideRight);
    m_viewport->installEventFilter(this);

    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &FolderTreeFit::schedule);
    // The rows' count changes the range (expanding all, collapsing), even without a signal.
    connect(view->verticalScrollBar(), &QScrollBar::rangeChanged, this, &FolderTreeFit::schedule);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &FolderTreeFit::schedule);
    connect(view, &QTreeView::expanded, this, &FolderTreeFit::schedule);
    connect(view, &QTreeView::collapsed, this, &FolderTreeFit::schedule);
    if (const QAbstractItemModel* model = view->model()) {
        connect(model, &QAbstractItemModel::modelReset, this, &FolderTreeFit::schedule);
        connect(model, &QAbstractItemModel::layoutChanged, this, &FolderTreeFit::schedule);
        connect(model, &QAbstractItemModel::rowsInserted, this, &FolderTreeFit::schedule);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &FolderTreeFit::schedule);
        connect(model, &QAbstractItemModel::dataChanged, this, &FolderTreeFit::schedule);
    }
    schedule();
}

FolderTreeFit::~FolderTreeFit() = default;

void FolderTreeFit::schedule() {
    // Many changes in one go (a scroll, an expansion, the end of a scan) make one fit, once the
    // view has laid out its rows.
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, &FolderTreeFit::fit);
}

int FolderTreeFit::widthForRowsInView() const {
    const QWidget* viewport = m_view->viewport();
    const int scrolled = m_view->horizontalScrollBar()->value();
    int widest = 0;
    // With uniform row heights a row is found from its y in constant time.
    for (int y = 0; y < viewport->height();) {
        const QModelIndex index = m_view->indexAt(QPoint(0, y));
        if (!index.isValid())
            break;
        const QRect cell = m_view->visualRect(index);
        widest = qMax(widest, cell.x() + scrolled + m_view->sizeHintForIndex(index).width());
        y = cell.bottom() + 1;
    }
    // Never narrower than the view, nor so narrow that the part scrolled into view would jump.
    return qMax(widest, viewport->width() + scrolled);
}

void FolderTreeFit::fit() {
    m_scheduled = false;
    const int width = widthForRowsInView();
    if (m_view->header()->sectionSize(0) != width)
        m_view->header()->resizeSection(0, width);
}

bool FolderTreeFit::isTextCut(const QModelIndex& index) const {
    const QRect cell = m_view->visualRect(index);
    if (!cell.isValid())
        return false;
    const QRect text(cell.topLeft(), QSize(m_view->sizeHintForIndex(index).width(), cell.height()));
    return text.width() > cell.width() || text.left() < 0 ||
           text.right() > m_view->viewport()->rect().right();
}

bool FolderTreeFit::showFullText(QHelpEvent* event) {
    const QModelIndex index = m_view->indexAt(event->pos());
    if (!index.isValid() || !isTextCut(index))
        return false;
    // The item's own tool tip (why a folder was not read) follows its whole text.
    QString tip = index.data(Qt::DisplayRole).toString();
    const QString own = index.data(Qt::ToolTipRole).toString();
    if (!own.isEmpty())
        tip += QChar(u'\n') + own;
    QToolTip::showText(event->globalPos(), tip, m_view->viewport(), m_view->visualRect(index));
    return true;
}

bool FolderTreeFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_viewport) {
        if (event->type() == QEvent::Resize)
            schedule();
        else if (event->type() == QEvent::ToolTip && showFullText(static_cast<QHelpEvent*>(event)))
            return true;
    }
    return QObject::eventFilter(watched, event);
}
