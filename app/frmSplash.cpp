#include "frmSplash.h"

#include "app/frmMDI.h"
#include "common/ProgramInfo.h"
#include "common/Twips.h"
#include "common/widgets/FormStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

QPointer<frmSplash>& openSplash() {
    static QPointer<frmSplash> splash;
    return splash;
}

}  // namespace

frmSplash* frmSplash::load() {
    auto* splash = new frmSplash;
    openSplash() = splash;
    splash->Form_Load();
    return splash;
}

frmSplash* frmSplash::instance() {
    return openSplash();
}

frmSplash::frmSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Twips::size(7080, 2775));
    // The wordmark's black run and the design's dark fore colour want the light face they were
    // drawn on, whatever the desktop's colours.
    FormStyle::setFixedColours(this, QColor(64, 64, 0), FormStyle::formFace);

    Frame1 = new QGroupBox(this);
    Frame1->setGeometry(Twips::rect(0, 0, 7080, 2610));
    FormStyle::setTextColour(Frame1, QColor(255, 0, 0));

    // The wordmark: the name's first four letters one large coloured letter each, the rest in a
    // smaller black italic run set slightly lower.
    const QString name = ProgramInfo::title();
    const QFont letterFont = FormStyle::arial(48, true);
    Label5 = addLabel(name.mid(0, 1), 480, 720, letterFont, QColor(255, 0, 0));
    Label1 = addLabel(name.mid(1, 1), 1200, 720, letterFont, QColor(0, 255, 0));
    Label2 = addLabel(name.mid(2, 1), 1560, 720, letterFont, QColor(0, 0, 255));
    Label3 = addLabel(name.mid(3, 1).toUpper(), 2040, 720, letterFont, QColor(255, 255, 0));
    Label4 = addLabel(name.mid(4), 2880, 960, FormStyle::arial(36, true, true), QColor(0, 0, 0));
    placeWordmark();
    // These labels keep the ordinary black text; the frame's red is for the frame alone.
    const QColor text(0, 0, 0);
    lblCompanyProduct = addLabel(tr("Varelin"), 360, 360, FormStyle::arial(18, true), text);
    lblPlatform = addLabel(tr("Platform"), 5520, 1800, FormStyle::arial(15.75, true), text);
    lblPlatform->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sizeKeepingRightEdge(lblPlatform, 5520 + 1275);
    lblVersion = addLabel(tr("Version"), 5880, 2160, FormStyle::arial(12, true), text);
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sizeKeepingRightEdge(lblVersion, 5880 + 885);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
}

frmSplash::~frmSplash() = default;

QLabel* frmSplash::addLabel(const QString& text, int left, int top, const QFont& font,
                            const QColor& colour) {
    auto* label = new QLabel(text, Frame1);
    label->setFont(font);
    label->setAttribute(Qt::WA_TranslucentBackground);
    FormStyle::setTextColour(label, colour);
    label->move(Twips::point(left, top));
    label->adjustSize();
    return label;
}

QRect frmSplash::inkOf(const QLabel* label) {
    // Where the text's ink lies in the label; the label draws its text from its left edge.
    const QRect ink = QFontMetrics(label->font()).tightBoundingRect(label->text());
    const int baseline = (label->height() - QFontMetrics(label->font()).height()) / 2 +
                         QFontMetrics(label->font()).ascent();
    return ink.translated(label->contentsMargins().left(), baseline);
}

void frmSplash::placeWordmark() {
    const QList<QLabel*> letters{Label5, Label1, Label2, Label3, Label4};
    // An italic run leans past its advance on the right (and may on the left): widen the label
    // by that much, and a pixel for the smoothed edge, so the label does not cut its letters.
    int inkTotal = 0;
    for (QLabel* letter : letters) {
        const QFontMetrics metrics(letter->font());
        const QRect ink = metrics.tightBoundingRect(letter->text());
        const int overhangLeft = qMax(0, -ink.left()) + 1;
        const int overhangRight =
            qMax(0, ink.right() + 1 - metrics.horizontalAdvance(letter->text())) + 1;
        letter->setContentsMargins(overhangLeft, 0, overhangRight, 0);
        letter->adjustSize();
        inkTotal += ink.width();
    }
    // Each letter's ink starts one even gap after the previous one's, from the first letter's
    // designed place; a face wider than the design gets narrower gaps to stay inside the splash.
    const int first = Twips::toPixels(wordmarkLeft);
    const int room = Twips::toPixels(wordmarkRight) - first - inkTotal;
    const int gap = qBound(1, room / int(letters.size() - 1), Twips::toPixels(wordmarkGap));
    int inkLeft = first;
    for (QLabel* letter : letters) {
        const QRect ink = inkOf(letter);
        letter->move(inkLeft - ink.left(), letter->y());
        inkLeft += ink.width() + gap;
    }
}

void frmSplash::sizeKeepingRightEdge(QLabel* label, int rightTwips) {
    // A right-aligned label grows to the left, so a longer text stays inside the splash.
    label->adjustSize();
    label->move(Twips::toPixels(rightTwips) - label->width(), label->y());
}

void frmSplash::Form_Load() {
    // The timer runs from the moment the splash loads, so the frame's own loading counts too.
    Timer1->start();
    lblVersion->setText(ProgramInfo::versionText());
    sizeKeepingRightEdge(lblVersion, 5880 + 885);
    frmMDI* frame = frmMDI::load();
    frame->show();
    // The splash stands for the frame: a compositor that places the windows itself (Wayland)
    // centres it over the frame and keeps it above the frame.
    winId();
    if (QWindow* own = windowHandle())
        own->setTransientParent(frame->windowHandle());
}

void frmSplash::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = frameGeometry();
        area.moveCenter(screen->availableGeometry().center());
        move(area.topLeft());
    }
}

void frmSplash::Timer1_Timer() {
    close();
}
