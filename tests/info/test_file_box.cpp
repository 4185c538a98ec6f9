// The file info box: its fresh state, doFile from a tree click, "Open", the View > File Info Box
// ticks across a primary and a secondary window, double-click, focus loss, closing and
// reopening, and "ShowFileBox" across a frame's close and the next start.
#include "app/ScanWindows.h"
#include "common/widgets/FormStyle.h"
#include "info/IconExtracter.h"
#include "info/IconTheme.h"
#include "info/frmFile.h"
#include "platform/DriveTable.h"
#include "support/FixtureTree.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxRecorder.h"
#include "support/OpenerRecorder.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QIcon>
#include <QStandardPaths>
#include <QLabel>
#include <QWindow>

namespace {

// The host path a file address carries, every percent escape turned back into its byte.
QByteArray hostPathOf(const QByteArray& address) {
    return address.startsWith("file://") ? QByteArray::fromPercentEncoding(address.mid(7))
                                         : QByteArray();
}

// The child of a node with this text (not a deeper one).
QModelIndex childNamed(const QAbstractItemModel* model, const QModelIndex& parent,
                       const QString& text) {
    for (int row = 0; row < model->rowCount(parent); ++row) {
        if (model->index(row, 0, parent).data().toString() == text)
            return model->index(row, 0, parent);
    }
    return {};
}

QPoint besideFrame() {
    const QRect outer = frmMDI::instance()->frameGeometry();
    return {outer.x() + outer.width(), outer.y()};
}

// Every showing of a window while it lives, with the transient parent the window had then: what
// the window system is told when the window comes on screen.
class ShowRecorder : public QObject {
public:
    ShowRecorder() { qApp->installEventFilter(this); }
    ~ShowRecorder() override { qApp->removeEventFilter(this); }
    ShowRecorder(const ShowRecorder&) = delete;
    ShowRecorder& operator=(const ShowRecorder&) = delete;

    [[nodiscard]] QList<QWindow*> parentsWhenShown(const QWindow* window) const {
        QList<QWindow*> parents;
        for (const auto& [shown, parent] : m_shows) {
            if (shown == window)
                parents << parent;
        }
        return parents;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWindowType()) {
            auto* window = static_cast<QWindow*>(watched);
            m_shows.append(qMakePair(window, window->transientParent()));
        }
        return false;
    }

private:
    QList<QPair<QWindow*, QWindow*>> m_shows;
};

}  // namespace

class FileBoxTest : public WindowTest {
    Q_OBJECT

private slots:
    void init() {
        WindowTest::init();
        m_opener.addresses.clear();
        m_opener.answer = true;
    }

    void aFreshBoxAndItsWindow() {
        openFrame();
        frmFile* box = frmFile::box();
        QCOMPARE(box->windowTitle(), QStringLiteral("File"));
        QVERIFY(box->parentWidget() == nullptr);
        QVERIFY(box->windowFlags() & Qt::Tool);
        QVERIFY(box->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(
            !(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(box->size(), QSize(143, 85));
        QCOMPARE(box->minimumSize(), box->maximumSize());

        QCOMPARE(box->Label1->text(), QStringLiteral("(none)"));
        QCOMPARE(box->Label2->text(), QStringLiteral("C:\\Personal Files"));
        QVERIFY(box->Label2->isHidden());
        QVERIFY(box->IconExtracter1->isBlank());
        QCOMPARE(box->Label3->text(), QStringLiteral("Open"));
        // Magenta, in a shade that reads on the box's face, with no patch of its own.
        const QColor link = box->Label3->palette().color(QPalette::WindowText);
        QCOMPARE(link.hue(), 300);
        QVERIFY(FormStyle::contrastRatio(link, FormStyle::formFace) >= 4.5);
        QCOMPARE(box->Label3->palette().color(QPalette::Window), FormStyle::formFace);
        QCOMPARE(box->palette().color(QPalette::Window), FormStyle::formFace);
        QVERIFY(box->Label3->font().underline());
        QCOMPARE(box->Label3->font().pointSizeF(), 8.25);
        QCOMPARE(box->Label1->font().pointSizeF(), 9.75);
        const QCursor hand = box->Label3->cursor();
        QCOMPARE(hand.shape(), Qt::BitmapCursor);
        QCOMPARE(hand.hotSpot(), QPoint(12, 1));
        QCOMPARE(hand.pixmap().size(), QSize(32, 32));
        // Load centres the icon and widens the caption to the box (loaded hidden, the box has no
        // border yet: its outer width is its own).
        QCOMPARE(box->IconExtracter1->geometry(), QRect(143 / 2 - 33 / 2, 8, 33, 33));
        QCOMPARE(box->Label1->geometry(), QRect(0, 48, 143, 33));
    }

    void theBoxStaysOnTheScreenWhereTheFrameLeavesNoRoom_data() {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("the frame at the screen's right edge") << false;
        QTest::newRow("the frame maximised") << true;
    }
    void theBoxStaysOnTheScreenWhereTheFrameLeavesNoRoom() {
        QFETCH(bool, maximised);
        openFrame();
        frmMDI* frame = frmMDI::instance();
        const QRect available = frame->screen()->availableGeometry();
        if (maximised) {
            frame->showMaximized();
            QTRY_COMPARE(frame->frameGeometry(), available);
        } else {
            const QPoint edge(available.right() + 1 - frame->frameGeometry().width(), 40);
            frame->move(edge);
            QTRY_COMPARE(frame->frameGeometry().topLeft(), edge);
        }
        frmFile::showBesideFrame();
        const frmFile* box = frmFile::box();
        QVERIFY(box->isVisible());
        // At the nearest place inside the screen: against its right edge, level with the frame.
        QCOMPARE(box->frameGeometry().right(), available.right());
        QCOMPARE(box->frameGeometry().top(), frame->frameGeometry().top());
        QVERIFY(available.contains(box->frameGeometry()));
        // Over the frame, it is the frame's transient, kept above it; it still has no owner.
        QVERIFY(box->windowHandle() != nullptr);
        QCOMPARE(box->windowHandle()->transientParent(), frame->windowHandle());
        QVERIFY(box->parentWidget() == nullptr);
    }

    void noSettingShowsTheBoxBesideTheFrameAtStart() {
        frmMain* window = openFrame();
        QVERIFY(frmFile::isShown());
        QCOMPARE(frmFile::box()->pos(), besideFrame());
        QVERIFY(window->mnuViewFileInfoBox->isChecked());
    }

    void theBoxComesOnScreenAsTheFramesTransient() {
        ShowRecorder shows;
        // Shown at the frame's Load, before the frame is on screen, it has no transient parent
        // then: it is shown once more as the frame's once the frame is up.
        openFrame();
        const QWindow* box = frmFile::box()->windowHandle();
        QVERIFY(box != nullptr);
        QList<QWindow*> parents = shows.parentsWhenShown(box);
        QVERIFY(!parents.isEmpty());
        QCOMPARE(parents.last(), frame()->windowHandle());
        QVERIFY(frmFile::isShown());
        // Showing it anew leaves the frame the active window, as start-up leaves it.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(frame()));
        // Opened while the frame is up, it is shown once, as the frame's transient.
        frmFile::unload();
        frmFile::showBesideFrame();
        parents = shows.parentsWhenShown(frmFile::box()->windowHandle());
        QCOMPARE(parents, QList<QWindow*>{frame()->windowHandle()});
    }

    void aTreeClickFillsTheBox() {
        FixtureTree tree;
        tree.file("a.txt", 1500).folder("sub");
        frmMain* window = openFrame();
        window->Text1->setText(tree.windowsPath());
        QVERIFY(settled());
        window->Command1_Click();
        QVERIFY(settled());
        const QPoint placed = frmFile::box()->pos();

        clickNode(window, findNode(window->TreeView1->model(), QStringLiteral("a.txt")));
        frmFile* box = frmFile::box();
        QCOMPARE(box->Label2->text(), tree.windowsPath("a.txt"));  // at once
        QVERIFY(answersArrived());
        QCOMPARE(box->Label1->text(), QStringLiteral("a.txt\n1.5 kb"));
        QCOMPARE(box->Label2->text(), tree.windowsPath("a.txt"));
        QVERIFY(!box->IconExtracter1->isBlank());
        QCOMPARE(box->pos(), placed);  // filling never moves the box

        // "Open" hands over the item itself, also once another folder is the current one.
        window->Text1->setText(QStringLiteral("C:\\"));
        QVERIFY(settled());
        QTest::mouseClick(box->Label3, Qt::LeftButton);
        QVERIFY(answersArrived());
        QCOMPARE(opened(), QList<QByteArray>{tree.hostBytes("a.txt")});
        QVERIFY(m_boxes.boxes.isEmpty());

        clickNode(window, findNode(window->TreeView1->model(), QStringLiteral("sub")));
        QVERIFY(answersArrived());
        // A folder shows its name alone: it has no byte count of its own.
        QCOMPARE(box->Label1->text(), QStringLiteral("sub"));
        QCOMPARE(box->IconExtracter1->iconName(), QStringLiteral("inode-directory"));
    }

    // Two files of one name at two levels: the box shows the name, Open opens the one clicked.
    void openOpensTheItemClickedAtAnyLevel_data() {
        QTest::addColumn<QString>("node");  // the node's path below the scanned folder
        QTest::addColumn<QString>("caption");
        QTest::newRow("first level") << "README"
                                     << "README\n4 bytes";
        QTest::newRow("second level") << "sub/README"
                                      << "README\n1.5 kb";
        QTest::newRow("third level") << "sub/deeper/notes.txt"
                                     << "notes.txt\n7 bytes";
        QTest::newRow("a folder") << "sub/deeper"
                                  << "deeper";  // no byte count for a folder
    }
    void openOpensTheItemClickedAtAnyLevel() {
        QFETCH(QString, node);
        QFETCH(QString, caption);
        FixtureTree tree;
        tree.folder("T/sub/deeper")
            .file("T/README", 4)
            .file("T/sub/README", 1500)
            .file("T/sub/deeper/notes.txt", 7);
        frmMain* window = openFrame();
        window->Text1->setText(tree.windowsPath("T"));
        QVERIFY(settled());
        window->Command1_Click();
        QVERIFY(settled());
        QVERIFY(m_boxes.boxes.isEmpty());
        window->TreeView1->expandAll();

        QModelIndex index = window->TreeView1->model()->index(0, 0);
        for (const QString& name : node.split(u'/')) {
            index = childNamed(window->TreeView1->model(), index, name);
            QVERIFY2(index.isValid(), qPrintable(name));
        }
        clickNode(window, index);
        frmFile* box = frmFile::box();
        QVERIFY(answersArrived());
        QCOMPARE(box->Label1->text(), caption);
        QCOMPARE(box->Label2->text(), tree.windowsPath("T/" + node));
        QTest::mouseClick(box->Label3, Qt::LeftButton);
        QVERIFY(answersArrived());
        QVERIFY(m_boxes.boxes.isEmpty());
        QCOMPARE(opened(), QList<QByteArray>{tree.hostBytes("T/" + node)});
    }

    // A name wider than the box is cut in its middle, so its start and its end both show, and
    // stands whole in the caption's tool tip; a short one is shown as it is.
    void aLongNameIsCutInTheMiddle() {
        FixtureTree tree;
        const QString name = QStringLiteral("Quarterly report of the northern branch, final.odt");
        tree.file(name, 10).file("b.txt", 3);
        openFrame();
        frmFile* box = frmFile::box();
        box->doFile(tree.windowsPath(name), name);
        QVERIFY(answersArrived());
        const QString shown = box->Label1->text().section(u'\n', 0, 0);
        QVERIFY2(shown.startsWith(QStringLiteral("Qua")) && shown.endsWith(QStringLiteral(".odt")) &&
                     shown.contains(QChar(0x2026)),
                 qPrintable(shown));
        QVERIFY(box->Label1->fontMetrics().horizontalAdvance(shown) <=
                box->Label1->contentsRect().width());
        QCOMPARE(box->Label1->text().section(u'\n', 1), QStringLiteral("10 bytes"));
        QCOMPARE(box->Label1->toolTip(), name);

        box->doFile(tree.windowsPath("b.txt"), QStringLiteral("b.txt"));
        QVERIFY(answersArrived());
        QCOMPARE(box->Label1->text(), QStringLiteral("b.txt\n3 bytes"));
        QCOMPARE(box->Label1->toolTip(), QStringLiteral("b.txt"));
    }

    // Each item gets its type's icon from the desktop's theme (the theme's generic icon of the
    // kind where it has none for the type itself), not one picture for all.
    void theIconFollowsTheItemsType_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("iconNames");  // any of these, most particular first
        QTest::newRow("text") << "notes.txt" << QStringList{"text-plain", "text-x-generic"};
        QTest::newRow("image") << "photo.png" << QStringList{"image-png", "image-x-generic"};
        QTest::newRow("archive") << "backup.tar.gz"
                                 << QStringList{"application-x-compressed-tar",
                                                "package-x-generic"};
        QTest::newRow("script") << "run.sh"
                                << QStringList{"application-x-shellscript", "text-x-script"};
        QTest::newRow("folder") << "photos" << QStringList{"inode-directory", "folder"};
    }
    void theIconFollowsTheItemsType() {
        QFETCH(QString, name);
        QFETCH(QStringList, iconNames);
        FixtureTree tree;
        if (name.contains(u'.'))
            tree.file(name, 5);
        else
            tree.folder(name);
        openFrame();
        frmFile* box = frmFile::box();
        if (IconTheme::standIns(QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                          QStringLiteral("icons"),
                                                          QStandardPaths::LocateDirectory))
                .isEmpty())
            QSKIP("no full icon theme is installed (package adwaita-icon-theme)");
        box->doFile(tree.windowsPath(name), name);
        QVERIFY(answersArrived());
        const QString shown = box->IconExtracter1->iconName();
        QVERIFY2(iconNames.contains(shown), qPrintable(shown));
        QVERIFY(QIcon::hasThemeIcon(shown));  // the theme's picture, not Qt's stand-in
    }

    void aPathWithoutALengthKeepsTheCaptionButNotTheTarget() {
        FixtureTree tree;
        tree.file("a.txt", 1500);
        openFrame();
        frmFile* box = frmFile::box();
        box->doFile(tree.windowsPath("a.txt"), QStringLiteral("a.txt"));
        QVERIFY(answersArrived());
        box->doFile(tree.windowsPath("gone.txt"), QStringLiteral("gone.txt"));
        QVERIFY(answersArrived());
        QCOMPARE(box->Label1->text(), QStringLiteral("a.txt\n1.5 kb"));
        QCOMPARE(box->Label2->text(), QStringLiteral("gone.txt"));
        QVERIFY(box->IconExtracter1->isBlank());
        // Nothing of that name: "Open" tells so and changes nothing.
        box->Label3_Click();
        QVERIFY(answersArrived());
        QCOMPARE(m_boxes.texts(), QStringList{QStringLiteral("Unable to open file")});
        QCOMPARE(m_boxes.boxes.at(0).title, QStringLiteral("Foldertrek"));
        QVERIFY(m_boxes.boxes.at(0).icon == MessageBoxes::Icon::None);
        QVERIFY(opened().isEmpty());
        QCOMPARE(box->Label2->text(), QStringLiteral("gone.txt"));
    }

    void openIsReachedAndPressedByKeyboard_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void openIsReachedAndPressedByKeyboard() {
        QFETCH(int, key);
        FixtureTree tree;
        tree.file("a.txt", 1500);
        openFrame();
        frmFile* box = frmFile::box();
        box->doFile(tree.windowsPath("a.txt"), tree.windowsPath("a.txt"));
        box->activateWindow();
        box->setFocus();
        // "Open" is the box's one control that takes the focus: Tab lands on it.
        QTest::keyClick(box, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), box->Label3);
        QTest::keyClick(box->Label3, Qt::Key(key));
        QVERIFY(answersArrived());
        QCOMPARE(opened(), QList<QByteArray>{tree.hostBytes("a.txt")});
    }

    void openBeforeAnyFillAndARefusingDesktop() {
        FixtureTree tree;
        tree.folder("Personal Files");
        m_sandbox.setRaw("Drives/C", tree.hostPath());
        DriveTable::reload();
        openFrame();
        frmFile::box()->Label3_Click();
        QVERIFY(answersArrived());
        QCOMPARE(opened(), QList<QByteArray>{tree.hostBytes("Personal Files")});
        m_opener.answer = false;
        frmFile::box()->Label3_Click();
        QVERIFY(answersArrived());
        QCOMPARE(m_boxes.texts(), QStringList{QStringLiteral("Unable to open file")});
    }

    void fillsWhileClosedShowOnTheNextViewClick() {
        FixtureTree tree;
        tree.file("a.txt", 1500);
        m_sandbox.setRaw("ShowFileBox", "False");
        frmMain* window = openFrame();
        QVERIFY(!frmFile::isShown());
        QVERIFY(!window->mnuViewFileInfoBox->isChecked());
        window->Text1->setText(tree.windowsPath());
        QVERIFY(settled());
        window->Command1_Click();
        QVERIFY(settled());
        clickNode(window, findNode(window->TreeView1->model(), QStringLiteral("a.txt")));
        QVERIFY(answersArrived());
        QVERIFY(frmFile::isLoaded());
        QVERIFY(!frmFile::isShown());
        QVERIFY(!window->mnuViewFileInfoBox->isChecked());

        window->mnuViewFileInfoBox->trigger();
        QVERIFY(frmFile::isShown());
        QVERIFY(window->mnuViewFileInfoBox->isChecked());
        QCOMPARE(frmFile::box()->Label1->text(), QStringLiteral("a.txt\n1.5 kb"));
        QCOMPARE(frmFile::box()->pos(), besideFrame());
    }

    void ticksOfAPrimaryAndASecondaryWindow() {
        frmMain* primary = openFrame();
        frmMain* secondary = scanWindows().openSecondary();
        QVERIFY(secondary->mnuViewFileInfoBox->isChecked());  // the box showed at its load

        // The close button unticks only the primary window.
        frmFile::box()->close();
        QVERIFY(!frmFile::isLoaded());
        QVERIFY(!primary->mnuViewFileInfoBox->isChecked());
        QVERIFY(secondary->mnuViewFileInfoBox->isChecked());

        // The secondary window's next click only unticks it; the one after shows the box and
        // ticks the secondary window alone.
        secondary->mnuViewFileInfoBox->trigger();
        QVERIFY(!secondary->mnuViewFileInfoBox->isChecked());
        QVERIFY(!frmFile::isLoaded());
        secondary->mnuViewFileInfoBox->trigger();
        QVERIFY(frmFile::isShown());
        QVERIFY(secondary->mnuViewFileInfoBox->isChecked());
        QVERIFY(!primary->mnuViewFileInfoBox->isChecked());

        // Closing it from the secondary window's menu unticks both.
        secondary->mnuViewFileInfoBox->trigger();
        QVERIFY(!frmFile::isLoaded());
        QVERIFY(!secondary->mnuViewFileInfoBox->isChecked());
        QVERIFY(!primary->mnuViewFileInfoBox->isChecked());

        // The primary window's own click follows the box both ways.
        primary->mnuViewFileInfoBox->trigger();
        QVERIFY(frmFile::isShown());
        QVERIFY(primary->mnuViewFileInfoBox->isChecked());
        QVERIFY(!secondary->mnuViewFileInfoBox->isChecked());
        primary->mnuViewFileInfoBox->trigger();
        QVERIFY(!frmFile::isLoaded());
        QVERIFY(!primary->mnuViewFileInfoBox->isChecked());
    }

    // A window manager that offers a minimise button anyway: minimised, the box counts as
    // closed, and the tick follows.
    void aMinimisedBoxIsClosedAndTheTickFollows() {
        frmMain* primary = openFrame();
        QVERIFY(frmFile::isShown());
        QVERIFY(primary->mnuViewFileInfoBox->isChecked());
        QPointer<frmFile> box = frmFile::box();
        box->setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(!frmFile::isLoaded());
        QVERIFY(!primary->mnuViewFileInfoBox->isChecked());
        QTRY_VERIFY(box.isNull());
        // View > File Info Box brings back a normal box.
        primary->mnuViewFileInfoBox->trigger();
        QVERIFY(frmFile::isShown());
        QVERIFY(!frmFile::box()->isMinimized());
        QCOMPARE(frmFile::box()->pos(), besideFrame());
        QVERIFY(primary->mnuViewFileInfoBox->isChecked());
    }

    void aBoxMinimisedWithTheFrameStays() {
        openFrame();
        QPointer<frmFile> box = frmFile::box();
        frame()->setWindowState(Qt::WindowMinimized);
        box->setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents();  // runs what the state change queued
        QVERIFY(!box.isNull());
        QVERIFY(frmFile::isLoaded());
        QVERIFY(scanWindows().primaryIfOpen()->mnuViewFileInfoBox->isChecked());
    }

    void closingThePrimaryWindowFirstThenTheBoxReopensIt() {
        openFrame();
        frmMain* secondary = scanWindows().openSecondary();
        QPointer<frmMain> primary = scanWindows().primaryIfOpen();
        primary->mnuFileClose->trigger();
        QTRY_VERIFY(primary.isNull());
        QVERIFY(scanWindows().primaryIfOpen() == nullptr);
        // The box's Unload reaches the primary window, which opens anew for it.
        frmFile::box()->close();
        QVERIFY(scanWindows().primaryIfOpen() != nullptr);
        QVERIFY(scanWindows().primaryIfOpen() != secondary);
        QVERIFY(!scanWindows().primaryIfOpen()->mnuViewFileInfoBox->isChecked());
        QCOMPARE(windowCount(), 2);
    }

    void closedAndShownAgainTheBoxIsFresh() {
        FixtureTree tree;
        tree.file("a.txt", 1500);
        openFrame();
        frmFile::box()->doFile(tree.windowsPath("a.txt"), QStringLiteral("a.txt"));
        QVERIFY(answersArrived());
        QPointer<frmFile> old = frmFile::box();
        old->close();
        frmFile::showBesideFrame();
        QVERIFY(frmFile::box() != old.data());
        QCOMPARE(frmFile::box()->Label1->text(), QStringLiteral("(none)"));
        QCOMPARE(frmFile::box()->Label2->text(), QStringLiteral("C:\\Personal Files"));
        QVERIFY(frmFile::box()->IconExtracter1->isBlank());
        QTRY_VERIFY(old.isNull());  // the closed box is gone with its state
    }

    void doubleClickOnTheBackgroundPlacesItBesideTheFrame() {
        frmMain* primary = openFrame();
        frmFile* box = frmFile::box();
        box->move(besideFrame() + QPoint(200, 150));
        primary->mnuViewFileInfoBox->setChecked(false);

        // Not on a label.
        QTest::mouseDClick(box->Label1, Qt::LeftButton);
        QCOMPARE(box->pos(), besideFrame() + QPoint(200, 150));
        QVERIFY(!primary->mnuViewFileInfoBox->isChecked());

        const QPoint background(box->width() - 4, 4);
        QVERIFY(box->childAt(background) == nullptr);
        QTest::mouseDClick(box, Qt::LeftButton, {}, background);
        QCOMPARE(box->pos(), besideFrame());
        QVERIFY(primary->mnuViewFileInfoBox->isChecked());
        QVERIFY(frmFile::isShown());
    }

    void aFolderScanWindowLosingTheFocusShowsTheBox() {
        m_sandbox.setRaw("ShowFileBox", "False");
        frmMain* primary = openFrame();
        frmMain* secondary = scanWindows().openSecondary();
        QVERIFY(!frmFile::isLoaded());
        QFocusEvent lost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(secondary, &lost);
        QVERIFY(frmFile::isShown());
        QCOMPARE(frmFile::box()->pos(), besideFrame());
        QVERIFY(primary->mnuViewFileInfoBox->isChecked());
        QVERIFY(!secondary->mnuViewFileInfoBox->isChecked());
    }

    void showFileBoxAcrossAFrameCloseAndTheNextStart_data() {
        QTest::addColumn<bool>("closeBoxFirst");
        QTest::addColumn<QString>("stored");
        QTest::newRow("box showing") << false << "True";
        QTest::newRow("box closed") << true << "False";
    }
    void showFileBoxAcrossAFrameCloseAndTheNextStart() {
        QFETCH(bool, closeBoxFirst);
        QFETCH(QString, stored);
        ProgramEndRecorder ends;
        {
            FrameSession session;
            if (closeBoxFirst)
                frmFile::box()->close();
            session.frame()->close();
            QCOMPARE(ends.count(), 1);
            QCOMPARE(m_sandbox.readRaw("ShowFileBox"), stored);
            QVERIFY(!frmFile::isLoaded());  // the frame's save step closes the box
        }
        FrameSession next;
        QCOMPARE(frmFile::isShown(), stored == u"True");
        QCOMPARE(scanWindows().primaryIfOpen()->mnuViewFileInfoBox->isChecked(), stored == u"True");
        if (stored == u"True")
            QCOMPARE(frmFile::box()->pos(), besideFrame());
    }

    void storedValuesAtStart_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("shown");
        QTest::newRow("True") << "True" << true;
        QTest::newRow("False") << "False" << false;
        QTest::newRow("edited by hand: lower case") << "false" << true;
        QTest::newRow("edited by hand: junk") << "maybe" << true;
        QTest::newRow("empty") << "" << true;
    }
    void storedValuesAtStart() {
        QFETCH(QString, value);
        QFETCH(bool, shown);
        m_sandbox.setRaw("ShowFileBox", value);
        frmMain* window = openFrame();
        QCOMPARE(frmFile::isShown(), shown);
        QCOMPARE(window->mnuViewFileInfoBox->isChecked(), shown);
    }

private:
    // The host paths handed to the desktop.
    [[nodiscard]] QList<QByteArray> opened() const {
        QList<QByteArray> paths;
        for (const QByteArray& address : m_opener.addresses)
            paths << hostPathOf(address);
        return paths;
    }

    OpenerRecorder m_opener;
};

QTEST_MAIN(FileBoxTest)
#include "test_file_box.moc"
