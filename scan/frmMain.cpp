#include "frmMain.h"

#include "common/DriveTexts.h"
#include "common/Settings.h"
#include "common/Twips.h"
#include "common/widgets/FormPage.h"
#include "common/widgets/FormStyle.h"
#include "common/widgets/MessageBoxes.h"
#include "common/widgets/ProgramIcons.h"
#include "common/widgets/StandInDelegate.h"
#include "common/widgets/TextFit.h"
#include "info/frmFile.h"
#include "platform/CurrentFolder.h"
#include "platform/DriveAsk.h"
#include "platform/DriveHealth.h"
#include "platform/Failure.h"
#include "platform/WinPath.h"
#include "scan/BrowseCommand.h"
#include "scan/FolderDrop.h"
#include "scan/FolderTreeExpandAll.h"
#include "scan/FolderTreeFit.h"
#include "scan/FolderTreeMenu.h"
#include "scan/KeyboardNodeChoice.h"
#include "scan/ReportView.h"
#include "scan/SaveInProgress.h"
#include "scan/SaveDialog.h"
#include "scan/core/FolderScan.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>
#include <limits>

namespace {

QFrame* horizontalRule(QWidget* parent, int left, int top, int right) {
    auto* rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(Twips::toPixels(left), Twips::toPixels(top) - 1,
                      Twips::toPixels(right - left), 2);
    return rule;
}

}  // namespace

frmMain::frmMain() : m_scan(std::make_unique<FolderScan>()) {
    m_pathCheck = new DriveAsk(this);
    setWindowTitle(QStringLiteral("Foldertrek"));
    setWindowIcon(ProgramIcons::program());
    resize(Twips::size(6705, 6180));
    buildControls();
    buildMenus();
    connectScan();
}

frmMain::~frmMain() {
    // QWidget's destructor hides the children, and the path box losing the focus then would
    // call into this window when only its QWidget part is left.
    Text1->disconnect(this);
    for (QWidget* control : findChildren<QWidget*>())
        control->removeEventFilter(this);
}

void frmMain::buildControls() {
    // The tree and the results box share the room a larger window gives them as they share
    // the designed width; the path row widens, the scan button follows the bottom edge.
    constexpr qreal treeShare = 2415.0 / (2415 + 3975);
    using Edges = AnchoredLayout::Edges;
    m_page = new FormPage(this, Twips::size(6705, 6180));
    m_page->setFocusPolicy(Qt::NoFocus);
    QWidget* page = m_page->page();

    Line2 = horizontalRule(page, 120, 120, 6600);
    m_page->place(Line2, Line2->geometry(), Edges{0, 0, 1, 0});

    Text1 = new QLineEdit(QStringLiteral("C:\\WINDOWS"), page);
    Text1->setMaxLength(std::numeric_limits<int>::max());  // a pasted text is kept whole
    Text1->setAccessibleName(tr("Folder to scan"));
    connect(Text1, &QLineEdit::textChanged, this, &frmMain::Text1_Change);
    // A host path typed as a Linux user types it ("/usr/share/doc", "~/src") is shown in its
    // Windows spelling once the typing is done.
    connect(Text1, &QLineEdit::editingFinished, this, [this] {
        const QString windows = WinPath::windowsFormOf(Text1->text());
        if (windows != Text1->text() && !isScanning())
            writePathBox(windows);
    });
    // Enter in the path box runs the scan, as the window's default button would.
    connect(Text1, &QLineEdit::returnPressed, this, &frmMain::pressDefaultButton);
    // Said inside the path box, at its right end, while its check waits on the drive.
    m_pathWaitNotice = new QLabel(DriveTexts::waiting(), Text1);
    m_pathWaitNotice->setForegroundRole(QPalette::PlaceholderText);
    m_pathWaitNotice->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pathWaitNotice->hide();
    connect(m_pathCheck, &DriveAsk::waitingLong, this, [this] {
        m_pathWaitNotice->adjustSize();
        const int width = m_pathWaitNotice->width() + 6;
        m_pathWaitNotice->setGeometry(Text1->width() - width, 0, width - 4, Text1->height());
        Text1->setTextMargins(0, 0, width, 0);
        m_pathWaitNotice->show();
    });
    // A drive that was not answering answers again: a box that said so is checked anew.
    connect(DriveHealth::instance(), &DriveHealth::answeringAgain, this, [this] {
        if (!Text1->toolTip().isEmpty() && !isCheckingPath() && !isScanning())
            Text1_Change();
    }, Qt::QueuedConnection);
    connect(m_pathCheck, &DriveAsk::waitEnded, this, [this] {
        m_pathWaitNotice->hide();
        Text1->setTextMargins(0, 0, 0, 0);
    });

    Command2 = new QPushButton(tr("Browse..."), page);
    // A caption wider than the button (a larger font, a translation) widens it to the left,
    // into the path box.
    const QRect browsePlace = Twips::rect(5760, 240, 855, 375);
    const QList<QRect> pathRow = TextFit::fitRow(
        {Text1, Command2}, {Twips::rect(120, 240, 5535, 375), browsePlace},
        browsePlace.x() + browsePlace.width());
    m_page->place(Text1, pathRow[0], Edges{0, 0, 1, 0});
    m_page->place(Command2, pathRow[1], Edges{1, 0, 1, 0});
    Command2->setToolTip(tr("Browse for a folder"));
    connect(Command2, &QPushButton::clicked, this, &frmMain::Command2_Click);

    Label1 = new QLabel(tr("Number of Lines:"), page);
    Label1->setAutoFillBackground(true);  // an opaque label, lying over the rule below it
    // Sized to its caption, it stands over the results box's left edge.
    m_page->place(Label1, QRect(Twips::point(2640, 600), QSize()),
                  Edges{treeShare, 0, treeShare, 0});
    Label1->adjustSize();

    Line1 = horizontalRule(page, 120, 720, 6600);
    m_page->place(Line1, Line1->geometry(), Edges{0, 0, 1, 0});
    Label1->raise();

    TreeView1 = new QTreeView(page);
    m_page->place(TreeView1, Twips::rect(120, 840, 2415, 5295), Edges{0, 0, treeShare, 1});
    TreeView1->setHeaderHidden(true);
    TreeView1->setAccessibleName(tr("Folder tree"));
    TreeView1->setUniformRowHeights(true);
    TreeView1->setSortingEnabled(false);
    TreeView1->setModel(&m_scan->model());
    TreeView1->setItemDelegate(new StandInDelegate(TreeView1));  // stand-ins drawn as marks
    new FolderTreeFit(TreeView1);        // long names scroll instead of being cut
    new FolderTreeExpandAll(TreeView1);  // "*" expands a branch in one layout
    connect(TreeView1, &QTreeView::clicked, this, &frmMain::TreeView1_NodeClick);
    // Made before the window's own key filter, so that filter still sees the keys first.
    auto* menu = new FolderTreeMenu(TreeView1);  // a right-click's menu chooses as a click does
    connect(menu, &FolderTreeMenu::chosen, this, &frmMain::TreeView1_NodeClick);
    auto* keyboardChoice = new KeyboardNodeChoice(TreeView1);
    connect(keyboardChoice, &KeyboardNodeChoice::chosen, this, &frmMain::TreeView1_NodeClick);
    TreeView1->installEventFilter(this);

    RichTextBox1 = new ReportView(page);
    RichTextBox1->setAccessibleName(tr("Results"));
    m_page->place(RichTextBox1, Twips::rect(2640, 840, 3975, 4695), Edges{treeShare, 0, 1, 1});
    connect(RichTextBox1, &ReportView::changed, this, &frmMain::RichTextBox1_Change);

    Command1 = new QPushButton(tr("Load Drive Information"), page);
    m_page->place(Command1, Twips::rect(2640, 5640, 3975, 495), Edges{treeShare, 1, 1, 1});
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &frmMain::Command1_Click);

    CommonDialog1 = new SaveDialog(this);

    setTabOrder(Text1, Command2);
    setTabOrder(Command2, TreeView1);
    setTabOrder(TreeView1, RichTextBox1);
    setTabOrder(RichTextBox1, Command1);

    // A folder dropped from a file manager is written into the path box like any other write;
    // while a scan runs, nothing is dropped.
    new FolderDrop(
        this, RichTextBox1, [this](const QString& folder) { writePathBox(folder); },
        [this] { return isScanning(); });

    // While a scan runs the window's own controls take no input but Escape (refusesInput).
    for (QWidget* control : findChildren<QWidget*>())
        control->installEventFilter(this);
}

QMdiSubWindow* frmMain::subWindow() const {
    return m_subWindow;
}

void frmMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Hosted in the frame's window area, the window's parent is its sub-window.
    if (event->type() == QEvent::ParentChange)
        m_subWindow = qobject_cast<QMdiSubWindow*>(parentWidget());
}

void frmMain::setFileInfoBoxTick(bool ticked) {
    mnuViewFileInfoBox->setChecked(ticked);
}

void frmMain::Form_Load() {
    mnuViewFileInfoBox->setChecked(frmFile::isShown());
    writePathBox(Settings::last());
    setCaption(Text1->text());
}

void frmMain::Form_Unload() {
    Settings::setLast(Text1->text());
    emit unloaded();
}

void frmMain::writePathBox(const QString& text) {
    if (Text1->text() == text) {
        Text1_Change();
    } else {
        Text1->setText(text);
    }
}

void frmMain::rewritePathBox(const QString& text) {
    const PathAnswer& known = m_lastPathAnswer;
    // The text is resolved again (the drives may have changed since); only the drive's answer
    // for the same folder is taken over.
    bool sameFolder = false;
    try {
        sameFolder = CurrentFolder::targetOf(text).hostPath() == known.target.hostPath();
    } catch (const Failure&) {
    }
    if (known.valid && sameFolder && known.text == text && Text1->text() == text &&
        !isCheckingPath()) {
        // A copy: showing it may empty the box, which forgets the answer.
        const PathAnswer answer = known;
        showPathCheck(answer.target, answer.failureNumber);
        return;
    }
    writePathBox(text);
}

QString frmMain::caption() const {
    QString text = windowTitle();
    return text.replace(QStringLiteral("[*][*]"), QStringLiteral("[*]"));
}

void frmMain::setCaption(const QString& caption) {
    QString title = caption;
    setWindowTitle(title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
}

void frmMain::closeEvent(QCloseEvent* event) {
    // A close gives up whatever the window waits for, then closes as always.
    giveUpWaits(false);
    Form_Unload();
    event->accept();
}

void frmMain::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        (isCheckingPath() || isSaving() || (frmFile::isLoaded() && frmFile::box()->isWaiting()))) {
        giveUpWaits();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (refusesInput(watched, event))
        return true;
    // The scan button is the window's default button: Enter in the tree presses it too (the
    // results box keeps Enter for its own lines, a focused button for itself).
    if (watched == TreeView1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pressDefaultButton();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool frmMain::refusesInput(QObject* watched, QEvent* event) {
    if (!isScanning() || !watched->isWidgetType())
        return false;
    switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                stopScan();
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
    }
}

void frmMain::pressDefaultButton() {
    // Enter while the box's text is still being checked scans once the answer has come, when
    // the folder was found.
    if (isCheckingPath()) {
        m_afterPathCheck = [this](bool answered) {
            if (answered && Command1->isEnabled())
                Command1_Click();
        };
        return;
    }
    if (Command1->isEnabled())
        Command1_Click();
}

void frmMain::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    frmFile::showBesideFrame();
}

void frmMain::Command2_Click() {
    if (isScanning())
        return;  // reached by its menu item in the frame's menu bar during a scan
    BrowseCommand::run(
        Text1, [this](const QString& text) { rewritePathBox(text); },
        [this](std::function<void(bool)> then) { whenPathChecked(std::move(then)); }, *m_readers);
}

void frmMain::setPathBoxColour(const QColor& colour) {
    // The box's colour is the design's; its text is drawn in what reads on it, whatever the
    // desktop's colours (white text on a dark desktop would vanish in the white box).
    QPalette colours = Text1->palette();
    colours.setColor(QPalette::Base, colour);
    colours.setColor(QPalette::Text, FormStyle::blackOrWhiteAgainst(colour));
    Text1->setPalette(colours);
}

void frmMain::setReaders(const DirectoryReader::Kind& readers) {
    m_readers = &readers;
    m_scan->setReaders(readers);
}

void frmMain::Text1_Change() {
    const QString text = Text1->text();
    m_lastPathAnswer.valid = false;
    ResolvedPath target;
    try {
        target = CurrentFolder::targetOf(text);  // asks no drive
    } catch (const Failure& failure) {
        m_pathCheck->giveUp();
        showPathCheck(target, failure.number());
        endPathCheck(true);
        return;
    }
    // The test of the folder may wait on its drive: the box keeps its colour until the answer
    // for the text it still holds comes; an answer for an older text is dropped.
    const QByteArray drive = DriveHealth::driveOf(target.hostPath());
    const quint64 asked = nextPathCheck();
    m_pathCheck->ask<int>(
        drive,
        [target, entryCheck = m_entryCheck] {
            try {
                return entryCheck->failureNumber(target);
            } catch (...) {
                return int(ErrorNumber::PathNotFound);
            }
        },
        [this, text, target, asked](int failureNumber) {
            if (Text1->text() != text)
                return;
            m_lastPathAnswer = {text, target, failureNumber, true};
            showPathCheck(target, failureNumber, asked);
            endPathCheck(true);
        },
        [this, text] {
            if (Text1->text() != text)
                return;
            showPathDriveNotAnswering();
            endPathCheck(true);
        });
}

quint64 frmMain::nextPathCheck() {
    static quint64 checks = 0;
    return ++checks;
}

void frmMain::showPathCheck(const ResolvedPath& target, int failureNumber, quint64 asked) {
    // The program has one current folder: of the checks of all windows, the one asked last
    // sets it, whichever answer comes last.
    static quint64 lastCurrent = 0;
    if (asked == 0)
        asked = nextPathCheck();
    Text1->setToolTip(QString());
    if (failureNumber == 0) {
        if (asked > lastCurrent) {
            lastCurrent = asked;
            CurrentFolder::changeTo(target);
        }
        setCaption(Text1->text());
        setPathBoxColour(QColor(255, 255, 255));
        Command1->setEnabled(true);
        return;
    }
    showPathNotFound();
    switch (failureNumber) {
        case ErrorNumber::PathNotFound:
            break;
        case ErrorNumber::PathFileAccessError:
            MessageBoxes::inform(tr("That drive does not exist"));
            writePathBox(QString());  // runs this check again on the empty text
            break;
        default:
            // A failure this check does not know: tell its number; the window stays usable.
            MessageBoxes::inform(QString::number(failureNumber));
            break;
    }
}

void frmMain::showPathDriveNotAnswering() {
    // As far as the window can tell, the folder is not there; the tooltip says why.
    showPathNotFound();
    Text1->setToolTip(tr("The drive that holds this folder is not answering."));
}

void frmMain::showPathNotFound() {
    setPathBoxColour(QColor(255, 0, 0));
    Command1->setEnabled(false);
}

void frmMain::whenPathChecked(std::function<void(bool)> then) {
    if (isCheckingPath())
        m_afterPathCheck = std::move(then);
    else
        then(true);
}

void frmMain::giveUpPathCheck() {
    if (!isCheckingPath())
        return;
    // Given up: the folder could not be found, as far as the window can tell.
    m_pathCheck->giveUp();
    showPathNotFound();
    endPathCheck(false);
}

void frmMain::endPathCheck(bool answered) {
    if (!m_afterPathCheck)
        return;
    const std::function<void(bool)> then = std::move(m_afterPathCheck);
    m_afterPathCheck = nullptr;
    then(answered);
}

bool frmMain::isCheckingPath() const {
    return m_pathCheck->isWaiting();
}

void frmMain::giveUpWaits(bool tell) {
    giveUpPathCheck();
    stopScan();
    stopSave(tell);
    if (frmFile::isLoaded())
        frmFile::box()->giveUp();
}

void frmMain::RichTextBox1_Change() {
    mnuFileSaveInfo->setEnabled(!RichTextBox1->isEmpty());
    Label1->setText(tr("Number of Lines: %1").arg(RichTextBox1->lastLineNumber()));
    Label1->adjustSize();
}

void frmMain::TreeView1_NodeClick(const QModelIndex& node) {
    if (!node.isValid())
        return;
    // The box shows the node's name; Open takes the item itself, not a name looked up in
    // whatever folder is current by then.
    frmFile::box()->doFile(nodeFullPath(node), node.data(Qt::DisplayRole).toString(),
                           node.data(FolderTreeModel::HostPathRole).toByteArray());
}
