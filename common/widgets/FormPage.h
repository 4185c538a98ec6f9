#pragma once

#include "common/widgets/AnchoredLayout.h"

#include <QScrollArea>

class QScreen;

// The page on which a form's controls stand, inside a frameless scroll area that fills the form:
// in a form at least as large as its design the page fills it and its AnchoredLayout grows the
// controls; in a smaller one the page keeps its design size and scrolls, so every control can
// still be reached. Controls are made as children of page() and placed with place().
class FormPage : public QScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormPage)

public:
    FormPage(QWidget* form, const QSize& designSize);
    ~FormPage() override;

    [[nodiscard]] QWidget* page() const { return m_page; }
    [[nodiscard]] AnchoredLayout* anchors() const { return m_anchors; }
    void place(QWidget* control, const QRect& designed,
               AnchoredLayout::Edges edges = AnchoredLayout::fixed);

    // The fixed size for a window of `design` client size on a screen whose available area is
    // `available`, its frame taking `frame` more: the design where it fits, else as much as fits.
    [[nodiscard]] static QSize fixedSizeWithin(const QSize& design, const QSize& available,
                                               const QSize& frame);
    // `wanted` for `window`, or as much of it as fits its screen's available area.
    [[nodiscard]] static QSize sizeWithinScreen(const QWidget* window, const QSize& wanted);
    // Fixes `window`'s size at its design size, or at what fits its screen's available area.
    static void fixSizeToScreen(QWidget* window, const QSize& design);
    // Where a window whose frame is `outer` large stands centred in `available`: never above or
    // left of it, so a window as large as the area fills it from its top left corner.
    [[nodiscard]] static QPoint centredWithin(const QRect& available, const QSize& outer);
    // Moves the not yet shown `window` (sized to fit) to the middle of its screen's available
    // area, so the window manager's own placement cannot push its bottom off the screen.
    static void centreOnScreen(QWidget* window);

private:
    [[nodiscard]] static const QScreen* screenOf(const QWidget* window);
    // The frame the window manager adds around `window`, reckoned while it is not yet known.
    [[nodiscard]] static QSize frameOf(const QWidget* window);

    QWidget* m_page;
    AnchoredLayout* m_anchors;
};
