#include "FileBoxCaption.h"

#include <QFontMetrics>
#include <QLabel>

namespace FileBoxCaption {

QString textFor(const QFontMetrics& metrics, int width, const QString& name, const QString& size) {
    // A little room at each end, so a name never touches the box's edge.
    const int room = qMax(width - 2 * metrics.averageCharWidth(), metrics.averageCharWidth());
    const QString shown = metrics.horizontalAdvance(name) <= room
                              ? name
                              : metrics.elidedText(name, Qt::ElideMiddle, room);
    return size.isEmpty() ? shown : shown + QChar(u'\n') + size;
}

void show(QLabel* caption, const QString& name, const QString& size) {
    caption->setText(textFor(caption->fontMetrics(), caption->contentsRect().width(), name, size));
    caption->setToolTip(name);
}

}  // namespace FileBoxCaption
