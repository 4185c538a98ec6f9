#pragma once

#include <QProxyStyle>

class QMenuBar;

// The style of the minimise, restore and close buttons that a maximised folder-scan window puts
// in the frame's menu bar: the desktop's style, with the buttons' glyphs drawn in the palette's
// button-text colour. The style's own glyphs are black, which on a dark colour scheme's button
// face can hardly be seen.
class MdiControlsStyle : public QProxyStyle {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MdiControlsStyle)

public:
    MdiControlsStyle();
    ~MdiControlsStyle() override;

    // Draws the buttons that maximised windows put into `bar`'s corners with this style, from
    // now on (the style lives as long as the bar).
    static void useInCornersOf(QMenuBar* bar);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override;
};
