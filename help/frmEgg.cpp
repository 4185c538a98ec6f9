#include "frmEgg.h"

#include "common/Twips.h"
#include "common/widgets/FixedWindowLook.h"
#include "common/widgets/FormPage.h"
#include "common/widgets/FormStyle.h"
#include "common/widgets/OwnerWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

namespace {

QPointer<frmEgg>& theWindow() {
    static QPointer<frmEgg> window;
    return window;
}

QScrollBar* addScrollBar(QWidget* parent, Qt::Orientation orientation, int left, int top, int width,
                         int height) {
    auto* bar = new QScrollBar(orientation, parent);
    bar->setGeometry(Twips::rect(left, top, width, height));
    bar->setRange(0, 0);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setFocusPolicy(Qt::StrongFocus);
    // The figure follows completed changes only, not the thumb while it is dragged.
    bar->setTracking(false);
    return bar;
}

}  // namespace

void frmEgg::showModal(QWidget* fallbackOwner) {
    frmEgg* window = load(fallbackOwner);
    // exec() deletes the window when it returns, since it unloads on closing.
    window->exec();
}

frmEgg* frmEgg::load(QWidget* fallbackOwner) {
    frmEgg* window = theWindow();
    if (window == nullptr) {
        QWidget* owner = OwnerWindow::get();
        window = new frmEgg(owner != nullptr ? owner : fallbackOwner);
        theWindow() = window;
        window->Form_Load();
    }
    return window;
}

frmEgg* frmEgg::instanceIfLoaded() {
    return theWindow();
}

QString frmEgg::creditsText() {
    return tr("Made by Varelin") + '\n' + tr("Main Programmer: R.Ostal") + '\n' +
           tr("Encryption Tool: ") + QStringLiteral("vlcrypt32.dll") + '\n' +
           tr("Also thanks to: ") + QStringLiteral("M.Tenhagen") + QString(16, ' ') +
           QStringLiteral("J.Arvola");
}

qint16 frmEgg::product16(qint16 a, qint16 b) {
    // Multiplied in 32 unsigned bits, where wrapping is defined, then cut to 16.
    const quint32 wide = static_cast<quint32>(static_cast<quint16>(a)) * static_cast<quint16>(b);
    return static_cast<qint16>(static_cast<quint16>(wide & 0xFFFFu));
}

frmEgg::frmEgg(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setWindowTitle(tr("Egg"));
    // Fixed at its design size, or where a screen is too small for that, at what fits: its page
    // then scrolls, so that both scroll bars can still be reached.
    const QSize design = Twips::size(6765, 6015);
    FormPage::fixSizeToScreen(this, design);
    FixedWindowLook::keepFixed(this);
    m_page = new FormPage(this, design);
    m_page->setFocusPolicy(Qt::NoFocus);
    QWidget* page = m_page->page();
    // The lines are drawn on the page, under the label.
    page->installEventFilter(this);

    Label1 = new QLabel(page);
    Label1->setFont(FormStyle::msSansSerif(24));
    // The credits are drawn in the desktop's highlight colour, made to stand behind text rather
    // than to be text: where the window's colour does not let it read, the window takes black or
    // white, and the lines the opposite.
    QPalette colours = Label1->palette();
    const QColor highlight = colours.color(QPalette::Highlight);
    colours.setColor(QPalette::WindowText, highlight);
    Label1->setPalette(colours);
    const QColor window = palette().color(QPalette::Window);
    const QColor ground = FormStyle::groundFor(highlight, window);
    if (ground != window)
        FormStyle::setFixedColours(this, FormStyle::blackOrWhiteAgainst(ground), ground);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setWordWrap(true);
    // The lines are drawn on the window itself, so the label must let them show through.
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);

    HScroll1 = addScrollBar(page, Qt::Horizontal, 0, 5760, 6735, 255);
    VScroll1 = addScrollBar(page, Qt::Vertical, 6480, 0, 255, 5655);
    // What each bar does to the figure, for a screen reader.
    HScroll1->setAccessibleName(tr("Spread"));
    VScroll1->setAccessibleName(tr("Slope"));
    setTabOrder(HScroll1, VScroll1);

    // Qt's horizontal scroll bar turns the arrow keys round (it inverts its controls for the
    // wheel); here Right moves the thumb right, as on every other desktop.
    HScroll1->installEventFilter(this);

    connect(HScroll1, &QScrollBar::valueChanged, this, &frmEgg::HScroll1_Change);
    connect(VScroll1, &QScrollBar::valueChanged, this, &frmEgg::VScroll1_Change);
}

frmEgg::~frmEgg() = default;

void frmEgg::Form_Load() {
    // The label spans the window's outer size, frame and caption included, so it reaches past
    // the client area. A window not yet framed by the desktop reports its client size here. On
    // a screen too small for the window the page scrolls: the label keeps the designed size.
    const QSize outer = frameGeometry().size() - size() + m_page->anchors()->designSize();
    Label1->move(0, 0);
    Label1->resize(Label1->width(), outer.height());
    Label1->resize(outer.width(), Label1->height());
    Label1->setText(creditsText());

    HScroll1->setMaximum(128);
    VScroll1->setMaximum(113);
    doit();
    HScroll1->setFocus(Qt::OtherFocusReason);
    FixedWindowLook::drawOwnTitleBarInPlaceOfQts(this);  // its title and a close box only
}

void frmEgg::doit() {
    for (int i = 0; i <= 50; ++i) {
        const auto index = static_cast<qint16>(i);
        Line1[i].X1 = product16(index, static_cast<qint16>(HScroll1->value()));
        Line1[i].X2 = product16(index, static_cast<qint16>(HScroll1->value()));
        Line1[i].Y1 = 0;
        Line1[i].Y2 = product16(index, static_cast<qint16>(VScroll1->value()));
    }
    m_page->page()->update();
}

bool frmEgg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_page->page() && event->type() == QEvent::Paint) {
        paintFigure();
        return true;
    }
    if (watched == HScroll1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Right || key == Qt::Key_Left) {
            HScroll1->triggerAction(key == Qt::Key_Right ? QAbstractSlider::SliderSingleStepAdd
                                                         : QAbstractSlider::SliderSingleStepSub);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmEgg::HScroll1_Change() {
    doit();
}

void frmEgg::VScroll1_Change() {
    doit();
}

void frmEgg::paintFigure() {
    QPainter painter(m_page->page());
    // Default line colour and width: the window's text colour, one pixel.
    painter.setPen(QPen(palette().color(QPalette::WindowText), 0));
    for (const Line& line : Line1) {
        painter.drawLine(Twips::toPixels(line.X1), Twips::toPixels(line.Y1),
                         Twips::toPixels(line.X2), Twips::toPixels(line.Y2));
    }
}

void frmEgg::keyPressEvent(QKeyEvent* event) {
    // Escape closes the credits as their close box does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
