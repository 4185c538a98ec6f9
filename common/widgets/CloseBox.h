#pragma once

#include <QAbstractButton>

// The close box of a title bar the program draws (CloseTitleBar): a cross that closes its window
// when clicked, as a window manager's close box does. A button without the keyboard focus (a
// window manager's close box takes none either), named "Close", so that a screen reader finds it
// and can press it.
class CloseBox : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CloseBox)

public:
    // Closes `window` when clicked; stands in `bar`.
    CloseBox(QWidget* window, QWidget* bar);
    ~CloseBox() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_window;
};
