#include "FormPage.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

FormPage::FormPage(QWidget* form, const QSize& designSize) : QScrollArea(form) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_page = new QWidget;
    m_anchors = new AnchoredLayout(m_page, designSize);
    setWidget(m_page);
    auto* fill = new QVBoxLayout(form);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);
    fill->addWidget(this);
}

FormPage::~FormPage() = default;

void FormPage::place(QWidget* control, const QRect& designed, AnchoredLayout::Edges edges) {
    m_anchors->place(control, designed, edges);
}

QSize FormPage::fixedSizeWithin(const QSize& design, const QSize& available, const QSize& frame) {
    return design.boundedTo(available - frame).expandedTo(QSize(1, 1));
}

void FormPage::fixSizeToScreen(QWidget* window, const QSize& design) {
    window->setFixedSize(sizeWithinScreen(window, design));
}

const QScreen* FormPage::screenOf(const QWidget* window) {
    const QScreen* screen = window->screen();
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

QSize FormPage::frameOf(const QWidget* window) {
    // Before the window manager has framed the window its frame is not known: reckon with a
    // title bar and thin borders.
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    if (!frame.isNull())
        return frame;
    const int border = window->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4;
    return {2 * border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border};
}

QSize FormPage::sizeWithinScreen(const QWidget* window, const QSize& wanted) {
    const QScreen* screen = screenOf(window);
    if (screen == nullptr)
        return wanted;
    return fixedSizeWithin(wanted, screen->availableGeometry().size(), frameOf(window));
}

QPoint FormPage::centredWithin(const QRect& available, const QSize& outer) {
    return {available.x() + qMax(0, (available.width() - outer.width()) / 2),
            available.y() + qMax(0, (available.height() - outer.height()) / 2)};
}

void FormPage::centreOnScreen(QWidget* window) {
    if (const QScreen* screen = screenOf(window))
        window->move(centredWithin(screen->availableGeometry(), window->size() + frameOf(window)));
}
