#include "TitledMessageBox.h"

#include "common/widgets/FixedWindowLook.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QStyle>

TitledMessageBox::TitledMessageBox(Icon icon, const QString& title, const QString& text,
                                   QWidget* parent)
    : QMessageBox(icon, title, text, NoButton, parent) {}

TitledMessageBox::~TitledMessageBox() = default;

int TitledMessageBox::widthForTitle(const QString& title, const QWidget* box) {
    // Window managers draw titles in a bold face of about the program's size; the icon and each
    // button take about a title bar's height in width.
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const int barHeight = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
    const int iconAndButtons = 4 * barHeight;
    const int margins = 2 * box->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, box);
    const int managersBar =
        QFontMetrics(titleFont).horizontalAdvance(title) + iconAndButtons + margins;
    // Qt's own Wayland title bar centres the title over the whole box and cuts it short before
    // its three buttons: a short text left "Foldertrek" cut to "Foldertre".
    if (FixedWindowLook::titleBarDrawnByQt())
        return qMax(managersBar, FixedWindowLook::titleFitWidth(title, QApplication::font()));
    return managersBar;
}

void TitledMessageBox::showEvent(QShowEvent* event) {
    // QMessageBox fixes its size to its contents each time it lays itself out (when shown, and
    // again on every layout request), so the contents themselves must hold the title: widen the
    // text's column. It shares the box's width with the icon and the buttons, so the box may
    // grow by less than the text did: measure again until it is wide enough.
    if (auto* text = findChild<QLabel*>(QStringLiteral("qt_msgbox_label")); text && layout()) {
        const int wanted = widthForTitle(windowTitle(), this);
        for (int attempt = 0; attempt < 4; ++attempt) {
            layout()->activate();
            const int shortBy = wanted - layout()->totalMinimumSize().width();
            if (shortBy <= 0)
                break;
            text->setMinimumWidth(qMax(text->minimumWidth(), text->minimumSizeHint().width()) +
                                  shortBy);
        }
    }
    QMessageBox::showEvent(event);
}
