#pragma once

#include <QWidget>

class CloseBox;

// A title bar drawn by the program at the top of a frameless fixed window: the window's title and
// a close box (CloseBox), nothing else. Dragging the bar moves the window through the window
// system; a click on the close box closes the window as a window manager's close box does. Used
// where Qt would otherwise draw its own title bar, which offers minimise and maximise on every
// window.
class CloseTitleBar : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CloseTitleBar)

public:
    // Stands at the top of `window`, as wide as the window, whose title it shows.
    explicit CloseTitleBar(QWidget* window);
    ~CloseTitleBar() override;

    // Where the close box is, in the bar's coordinates.
    [[nodiscard]] QRect closeBox() const;
    // The height the bar takes in the window's current font.
    [[nodiscard]] static int heightFor(const QWidget* window);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    CloseBox* m_closeBox = nullptr;
};
