#pragma once

#include <QLabel>

// A label that acts as a link: a left click on it, or Enter, Return or Space while it has the
// keyboard focus, emits `activated`. It takes the focus by Tab and by click, and shows that it
// has it with a dotted frame in its own colour, so it can be reached and pressed without a mouse. A screen
// reader finds it as a link named by its text, with a press action (ProgramAccessibility).
class LinkLabel : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LinkLabel)

public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);
    ~LinkLabel() override;

    // What a click does: emits `activated`. A screen reader's press action comes here.
    void press();

signals:
    void activated();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
