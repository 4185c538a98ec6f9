#pragma once

#include <QMessageBox>

// A message box at least as wide as its whole title needs in a window manager's title bar, as
// the old platform's boxes were: Qt sizes a box by its text, so a short text ("0") left the
// title cut to "..". Builds on QMessageBox's own text label (named "qt_msgbox_label").
class TitledMessageBox : public QMessageBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitledMessageBox)

public:
    TitledMessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent);
    ~TitledMessageBox() override;

    // The width a title bar needs for `title`: the text in a bold title face, the window's
    // icon and three buttons, and the bar's margins; where Qt draws the bar (Wayland), at least
    // the room its centred title needs (FixedWindowLook::titleFitWidth).
    [[nodiscard]] static int widthForTitle(const QString& title, const QWidget* box);

protected:
    void showEvent(QShowEvent* event) override;
};
