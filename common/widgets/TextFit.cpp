#include "TextFit.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace TextFit {

int neededWidth(const QWidget* control) {
    if (const auto* push = qobject_cast<const QPushButton*>(control)) {
        // "&x" marks an access key, "&&" is an ampersand.
        QString caption = push->text();
        caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
            .remove(u'&')
            .replace(u'\x01', u'&');
        // The caption within the part of the button the style draws it in (inside its frame
        // and any default-button ring); Qt's least width for dialog buttons is no need.
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        if (push->isDefault() || push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        const int inset =
            push->width() -
            push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
        return push->fontMetrics().horizontalAdvance(caption) + inset;
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->sizeHint().width();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->wordWrap() ? 0 : label->sizeHint().width();
    if (const auto* box = qobject_cast<const QLineEdit*>(control))
        return box->minimumSizeHint().width();
    return 0;
}

QList<QRect> fitRow(QList<QRect> places, const QList<int>& needs, int rightEnd) {
    // Each control grows to its need, those after it move along.
    int shift = 0;
    for (qsizetype i = 0; i < places.size(); ++i) {
        places[i].translate(shift, 0);
        const int more = qMax(0, needs.value(i) - places[i].width());
        places[i].setWidth(places[i].width() + more);
        shift += more;
    }
    // What runs past the end comes back from the spare room, the last control's first.
    int over = places.isEmpty() ? 0 : places.last().x() + places.last().width() - rightEnd;
    for (qsizetype i = places.size() - 1; i >= 0 && over > 0; --i) {
        const int spare = qMax(0, places[i].width() - needs.value(i));
        const int given = qMin(spare, over);
        places[i].setWidth(places[i].width() - given);
        for (qsizetype after = i + 1; after < places.size(); ++after)
            places[after].translate(-given, 0);
        over -= given;
    }
    return places;
}

QList<QRect> fitRow(const QList<QWidget*>& row, const QList<QRect>& designed, int rightEnd) {
    QList<int> needs;
    for (const QWidget* control : row)
        needs << neededWidth(control);
    return fitRow(designed, needs, rightEnd);
}

QList<QRect> fitRow(const QList<QWidget*>& row, int rightEnd) {
    QList<QRect> places;
    for (const QWidget* control : row)
        places << control->geometry();
    places = fitRow(row, places, rightEnd);
    for (qsizetype i = 0; i < row.size(); ++i)
        row[i]->setGeometry(places[i]);
    return places;
}

}  // namespace TextFit
