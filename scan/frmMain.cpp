#include "frmMain.h"

#include "common/Settings.h"
#include "common/Twips.h"
#include "common/widgets/DriveWait.h"
#include "common/widgets/FormPage.h"
#include "common/widgets/FormStyle.h"
#include "common/widgets/MessageBoxes.h"
#include "common/widgets/ProgramIcons.h"
#include "common/widgets/StandInDelegate.h"
#include "info/frmFile.h"
#include "platform/CurrentFolder.h"
#include "platform/Failure.h"
#include "platform/WinPath.h"
#include "scan/BrowseCommand.h"
#include "scan/FolderDrop.h"
#include "scan/FolderTreeExpandAll.h"
#include "scan/FolderTreeFit.h"
#include "scan/KeyboardNodeChoice.h"
#include "scan/ReportView.h"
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
    m_page->place(Text1, Twips::rect(120, 240, 5535, 375), Edges{0, 0, 1, 0});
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
    connect(Text1, &QLineEdit::returnPressed, this, [this] {
        if (Command1->isEnabled())
            Command1_Click();
    });

    Command2 = new QPushButton(tr("Browse..."), page);
    m_page->place(Command2, Twips::rect(5760, 240, 855, 375), Edges{1, 0, 1, 0});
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

QString frmMain::caption() const {
    QString text = windowTitle();
    return text.replace(QStringLiteral("[*][*]"), QStringLiteral("[*]"));
}

void frmMain::setCaption(const QString& caption) {
    QString title = caption;
    setWindowTitle(title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
}

void frmMain::closeEvent(QCloseEvent* event) {
    // A close stops the scan, then closes as always.
    stopScan();
    Form_Unload();
    event->accept();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    // The scan button is the window's default button: Enter in the tree presses it too (the
    // results box keeps Enter for its own lines, a focused button for itself).
    if (watched == TreeView1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (Command1->isEnabled())
                Command1_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmMain::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    frmFile::showBesideFrame();
}

void frmMain::Command2_Click() {
    if (isScanning())
        return;  // reached by its menu item in the frame's menu bar during a scan
    BrowseCommand::run(
        Text1, [this](const QString& text) { writePathBox(text); }, *m_readers);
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
    const QPointer<frmMain> alive(this);
    try {
        const ResolvedPath target = CurrentFolder::targetOf(text);
        // The test of the folder may wait on its drive; the box's colour waits for its answer.
        const std::optional<bool> checked = DriveWait::run<bool>(
            {this}, DriveWait::Escape::GivesUp, [target, entryCheck = m_entryCheck] {
                CurrentFolder::check(target, *entryCheck);
                return true;
            });
        // The wait lets other events run: one may have changed the box again, and the check of
        // that newer text, nested in this one, has already coloured the box and the caption.
        if (alive.isNull() || Text1->text() != text)
            return;
        // Given up: the folder could not be found, as far as the window can tell.
        if (!checked)
            throw Failure::fromNumber(ErrorNumber::PathNotFound);
        CurrentFolder::changeTo(target);
    } catch (const Failure& failure) {
        if (alive.isNull())
            return;
        setPathBoxColour(QColor(255, 0, 0));
        Command1->setEnabled(false);
        switch (failure.number()) {
            case ErrorNumber::PathNotFound:
                break;
            case ErrorNumber::PathFileAccessError:
                MessageBoxes::inform(tr("That drive does not exist"));
                writePathBox(QString());  // runs this check again, nested, on the empty text
                break;
            default:
                // A failure this check does not know: tell its number; the window stays usable.
                MessageBoxes::inform(QString::number(failure.number()));
                break;
        }
        return;
    }
    setCaption(text);
    setPathBoxColour(QColor(255, 255, 255));
    Command1->setEnabled(true);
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
