#include "frmAbout.h"

#include "common/ProgramInfo.h"
#include "common/Settings.h"
#include "common/Twips.h"
#include "common/widgets/FixedWindowLook.h"
#include "common/widgets/FormStyle.h"
#include "common/widgets/LinkLabel.h"
#include "common/widgets/MessageBoxes.h"
#include "common/widgets/OwnerWindow.h"
#include "help/HelpResources.h"
#include "help/frmEgg.h"
#include "help/frmWebHelp.h"
#include "platform/desktop/WebPageOpener.h"

#include <QApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QShowEvent>
#include <QUrl>
#include <QtMath>

namespace {

QPointer<frmAbout>& theBox() {
    static QPointer<frmAbout> box;
    return box;
}

QLabel* addLabel(QWidget* parent, int left, int top, int width, int height) {
    auto* label = new QLabel(parent);
    label->setGeometry(Twips::rect(left, top, width, height));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);  // a fixed-size label wraps its text at its width
    return label;
}

}  // namespace

void frmAbout::showModal() {
    frmAbout* box = load();
    // exec() deletes the box when it returns, since it unloads on closing.
    box->exec();
}

frmAbout* frmAbout::load() {
    frmAbout* box = theBox();
    if (box == nullptr) {
        box = new frmAbout(OwnerWindow::get());
        theBox() = box;
        box->Form_Load();
    }
    return box;
}

frmAbout* frmAbout::instanceIfLoaded() {
    return theBox();
}

int frmAbout::modifierNumber(Qt::KeyboardModifiers modifiers) {
    int number = 0;
    if (modifiers & Qt::ShiftModifier)
        number += 1;
    if (modifiers & Qt::ControlModifier)
        number += 2;
    if (modifiers & Qt::AltModifier)
        number += 4;
    return number;
}

frmAbout::frmAbout(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    HelpResources::ensureLoaded();
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setFixedSize(Twips::size(5730, 2295));
    FixedWindowLook::keepFixed(this);

    // A sunken picture box that sizes itself to its picture; it has the focus as the box opens.
    picIcon = new QLabel(this);
    picIcon->setAccessibleName(tr("Program icon"));
    picIcon->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picIcon->setLineWidth(2);
    picIcon->move(Twips::point(240, 240));
    picIcon->resize(Twips::size(540, 540));
    picIcon->setFocusPolicy(Qt::StrongFocus);
    picIcon->installEventFilter(this);

    lblTitle = addLabel(this, 1050, 240, 3885, 480);
    lblTitle->setFont(FormStyle::msSansSerif(18));
    // The black title and credit want the light face they were drawn on, whatever the desktop's
    // colours; the version takes the same black.
    FormStyle::setFixedColours(this, Qt::black, FormStyle::formFace);
    FormStyle::setTextColour(lblTitle, Qt::black);

    lblVersion = addLabel(this, 1050, 780, 3885, 225);

    lblDescription = addLabel(this, 1050, 1125, 3885, 690);
    FormStyle::setTextColour(lblDescription, Qt::black);

    // A link, reachable by Tab from the icon and pressed by Enter or Space as by a click.
    auto* link = new LinkLabel(QString(), this);
    link->setGeometry(Twips::rect(0, 1920, 2295, 495));
    link->setTextFormat(Qt::PlainText);
    link->setWordWrap(true);
    connect(link, &LinkLabel::activated, this, &frmAbout::Label1_Click);
    Label1 = link;
    Label1->setFont(FormStyle::msSansSerif(13.5));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Magenta reads on neither the light face nor a grey one: the link stands on a dark ground.
    const QColor magenta(255, 0, 255);
    FormStyle::setFixedColours(Label1, magenta, FormStyle::groundFor(magenta, FormStyle::formFace));
    Label1->setCursor(Qt::UpArrowCursor);
    Label1->setText(QUrl::fromUserInput(Settings::makerHomeAddress()).host());
    Label1->setAccessibleDescription(tr("Opens the maker's home page"));

    Image1 = new QLabel(this);
    Image1->setAccessibleName(tr("Varelin logo"));
    Image1->setGeometry(Twips::rect(logoLeft, 0, 3255, 2265));
    Image1->setScaledContents(true);
    // Drawn from its vector picture at its own 434 x 303 pixels, or more where its place on this
    // screen takes more, so that it stays sharp at any density.
    QImageReader logo(QStringLiteral(":/help/images/varelin-logo.svg"));
    const QSize onScreen = Image1->size() * devicePixelRatioF();
    if (onScreen.width() > logo.size().width())
        logo.setScaledSize(logo.size().scaled(onScreen, Qt::KeepAspectRatioByExpanding));
    Image1->setPixmap(QPixmap::fromImageReader(&logo));
    Image1->lower();  // drawn first, under the transparent labels
}

frmAbout::~frmAbout() = default;

void frmAbout::Form_Load() {
    const QWidget* frame = OwnerWindow::get();
    const QIcon icon = frame != nullptr ? frame->windowIcon() : QApplication::windowIcon();
    picIcon->setPixmap(icon.pixmap(QSize(32, 32), devicePixelRatioF()));  // sharp at any density
    const int border = 2 * picIcon->frameWidth();
    picIcon->resize(QSize(32, 32) + QSize(border, border));

    setWindowTitle(tr("About %1").arg(ProgramInfo::title()));
    lblVersion->setText(ProgramInfo::versionText());
    lblTitle->setText(ProgramInfo::title());
    lblDescription->setText(tr("Main Programmer:\n    R.Ostal"));
    keepLogoClearOfTexts();
    FixedWindowLook::fitTitle(this);
    FixedWindowLook::drawOwnTitleBarInPlaceOfQts(this);  // its title and a close box only
    picIcon->setFocus(Qt::OtherFocusReason);
}

void frmAbout::showEvent(QShowEvent* event) {
    FixedWindowLook::declareToolWindow(this);
    QDialog::showEvent(event);
}

void frmAbout::keepLogoClearOfTexts() {
    // The system's faces run wider than the ones the box was drawn for: the texts keep their
    // places, the logo moves right until it clears the widest of them by the gap the design
    // leaves between the link and the logo, and the box grows by as much.
    const int gap = Twips::toPixels(logoLeft) - Twips::toPixels(2295);
    int textRight = 0;
    for (const QLabel* label : {lblTitle, lblVersion, lblDescription, Label1})
        textRight = qMax(textRight, drawnTextRect(label).right() + 1);
    const int left = qMax(Twips::toPixels(logoLeft), textRight + gap);
    const int shift = left - Image1->x();
    Image1->move(left, Image1->y());
    setFixedSize(width() + shift, height());
    // A text label ends before the logo, so that none lies under it.
    for (QLabel* label : {lblTitle, lblVersion, lblDescription, Label1}) {
        if (label->geometry().right() >= left - gap)
            label->resize(left - gap - label->x(), label->height());
    }
}

QRect frmAbout::drawnTextRect(const QLabel* label) {
    // Where the label's lines are drawn: each line as wide as its text, none wider than the
    // label (a longer one wraps), placed by the label's horizontal alignment.
    const QFontMetricsF metrics(label->font());
    qreal widestLine = 0;
    for (const QString& line : label->text().split(QChar(u'\n')))
        widestLine = qMax(widestLine, metrics.horizontalAdvance(line));
    const int widest = qMin(qCeil(widestLine), label->width());
    const QRect area = label->geometry();
    int left = area.left();
    if (label->alignment() & Qt::AlignHCenter)
        left += (area.width() - widest) / 2;
    else if (label->alignment() & Qt::AlignRight)
        left = area.right() + 1 - widest;
    return {left, area.top(), widest, area.height()};
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picIcon) {
        // Every key on the icon is the gesture's, Tab and Escape included; Escape then closes
        // the box as its close box does, and Tab goes on to the link.
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            picIcon_KeyDown(key->key());
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
                close();
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                return false;
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            picIcon_MouseDown(static_cast<QMouseEvent*>(event)->modifiers());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmAbout::picIcon_KeyDown(int key) {
    if (key == Qt::Key_F12) {
        eggKey = 1;
    } else if (key == Qt::Key_F10) {
        eggKey = 2;
    } else {
        eggKey = 0;
    }
}

void frmAbout::picIcon_MouseDown(Qt::KeyboardModifiers modifiers) {
    const int shift = modifierNumber(modifiers);
    MessageBoxes::inform(QString::number(shift));
    if (shift == 1 && eggKey == 2)
        frmEgg::showModal(this);
}

void frmAbout::Label1_Click() {
    const QString address = Settings::makerHomeAddress();
    // Only a web page goes to the browser: the store's text must not open files or programs.
    const QUrl url = QUrl::fromUserInput(address);
    const bool web = url.isValid() && (url.scheme() == QLatin1String("http") ||
                                       url.scheme() == QLatin1String("https"));
    const auto tellFailure = [address] {
        MessageBoxes::inform(tr("Unable to open the page:\n") + address);
    };
    if (!web) {
        tellFailure();
        return;
    }
    // With no browser installed the desktop's opener fails a moment later: the box comes then.
    WebPageOpener::open(url, tellFailure);
}
