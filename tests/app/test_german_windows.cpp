// Every window in German, whose texts run longer than the English ones the forms were drawn for:
// no control's text is cut. The catalogue is a small German one of the tests' own
// (tests/app/german/foldertrek_de.ts), with Qt's own German texts beside it where installed.
#include "app/ScanWindows.h"
#include "common/ProgramTranslations.h"
#include "common/widgets/TitledMessageBox.h"
#include "help/WebEngineSetup.h"
#include "help/frmAbout.h"
#include "help/frmEgg.h"
#include "help/frmWebHelp.h"
#include "info/frmDrive.h"
#include "info/frmFile.h"
#include "scan/frmBrowse.h"
#include "support/MainWindowFixture.h"
#include "support/ModalWindow.h"
#include "support/WindowTest.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTranslator>
#include <functional>

namespace {

QString named(const QWidget* window, const QWidget* widget, const QString& text) {
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(window->metaObject()->className(), widget->metaObject()->className(), text);
}

QString sizes(const QSize& needed, const QSize& has) {
    return QStringLiteral(" needs %1x%2, has %3x%4")
        .arg(needed.width())
        .arg(needed.height())
        .arg(has.width())
        .arg(has.height());
}

// Whether `label`'s text fits its place: a wrapping label in its height, any other in both.
bool labelFits(const QLabel* label, QSize* needed) {
    const QRect inside = label->contentsRect();
    if (label->wordWrap()) {
        *needed = {inside.width(), label->heightForWidth(label->width())};
        return needed->height() <= label->height();
    }
    *needed = label->sizeHint();
    return needed->width() <= label->width() && needed->height() <= label->height();
}

// The controls of `window` whose text does not fit them: for a button or a label its size hint
// (the room its text needs, with the style's margins) is more than its size; a group box's title
// is wider than its frame leaves it; a tab's text is wider than its tab.
QStringList clippedTexts(QWidget* window) {
    QStringList clipped;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window))
            continue;
        QSize needed;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (button->text().isEmpty())
                continue;
            // A push button's caption has the part of it inside its frame; buttons drawn lower
            // than the style would make them still show a line of text.
            QString caption = button->text();
            caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
                .remove(u'&')
                .replace(u'\x01', u'&');
            QRect inside = button->rect();
            if (auto* push = qobject_cast<QPushButton*>(button)) {
                QStyleOptionButton option;
                option.initFrom(push);
                if (push->isDefault() || push->autoDefault())
                    option.features |= QStyleOptionButton::AutoDefaultButton;
                inside = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
                needed = {button->fontMetrics().horizontalAdvance(caption),
                          button->fontMetrics().height()};
            } else {
                needed = button->sizeHint();
                inside.setHeight(qMax(inside.height(), needed.height()));
            }
            if (needed.width() > inside.width() || needed.height() > button->height())
                clipped << named(window, button, button->text()) + sizes(needed, inside.size());
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (!label->text().isEmpty() && !labelFits(label, &needed))
                clipped << named(window, label, label->text()) + sizes(needed, label->size());
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            if (group->title().isEmpty())
                continue;
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                               QStyle::SC_GroupBoxLabel, group);
            if (title.right() >= group->width())
                clipped << named(window, group, group->title()) +
                               sizes(title.size(), group->size());
        } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (int tab = 0; tab < tabs->count(); ++tab) {
                QString text = tabs->tabText(tab);
                text.remove(u'&');
                needed = {tabs->fontMetrics().horizontalAdvance(text) +
                              tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs),
                          tabs->tabRect(tab).height()};
                if (tabs->tabRect(tab).width() < needed.width() ||
                    tabs->tabRect(tab).right() >= tabs->width())
                    clipped << named(window, tabs, tabs->tabText(tab)) +
                                   sizes(needed, tabs->tabRect(tab).size());
            }
        }
    }
    return clipped;
}

void verifyNothingClipped(QWidget* window) {
    QVERIFY(window != nullptr);
    const QStringList clipped = clippedTexts(window);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
}

}  // namespace

class GermanWindowsTest : public WindowTest {
    Q_OBJECT

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ProgramTranslations::install(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(m_german.load(QStringLiteral(FOLDERTREK_GERMAN_CATALOGUE)));
        QCoreApplication::installTranslator(&m_german);
    }
    void cleanupTestCase() { QCoreApplication::removeTranslator(&m_german); }

    // The catalogue reaches the windows: a text the design cuts, in German.
    void theWindowsSpeakGerman() {
        frmMain* window = openFrame();
        QCOMPARE(window->Command2->text(), QStringLiteral("Durchsuchen..."));
        QCOMPARE(frmFile::box()->Label3->text(), QStringLiteral("Öffnen"));
    }

    void theFolderScanWindow() {
        frmMain* window = openFrame();
        verifyNothingClipped(window);
        // The wider button took its room from the path box, which keeps its left edge and the
        // gap to the button; the row still ends where it was drawn (6 px from the right).
        const QRect box = window->Text1->geometry();
        const QRect button = window->Command2->geometry();
        QCOMPARE(box.left(), 8);
        QCOMPARE(button.left() - box.right() - 1, 7);
        QCOMPARE(window->Command2->parentWidget()->width() - button.right() - 1, 447 - 441);
        // Grown, the window keeps all that: the path box takes the extra width.
        const int before = window->width();
        frame()->resize(frame()->size() + QSize(200, 100));
        QTRY_VERIFY(window->width() >= before + 150);
        verifyNothingClipped(window);
        QCOMPARE(window->Command2->width(), button.width());
        QCOMPARE(window->Command2->x() - window->Text1->geometry().right() - 1, 7);
    }

    void theFileInfoBox() {
        openFrame();
        frmFile* box = frmFile::box();
        box->doFile(QStringLiteral("C:\\"), QStringLiteral("C:\\"));
        verifyNothingClipped(box);
    }

    void theDriveDialog() {
        frmMain* window = openFrame();
        QVERIFY(withModalWindow<frmDrive>([window] { window->mnuViewDriveInfo->trigger(); },
                                          [](frmDrive* dialog) { verifyNothingClipped(dialog); }));
    }

    void theAboutBoxAndTheCredits() {
        openFrame();
        frmAbout* about = frmAbout::load();
        verifyNothingClipped(about);
        frmEgg* egg = frmEgg::load(about);
        verifyNothingClipped(egg);
        egg->close();
        about->close();
    }

    void theFolderPicker() {
        frmMain* window = openFrame();
        QVERIFY(settled());
        QVERIFY(withModalWindow<frmBrowse>(
            [window] { window->Command2->click(); },
            [](frmBrowse* picker) {
                verifyNothingClipped(picker);
                QTest::mouseClick(picker->Command2, Qt::LeftButton);
            },
            [](frmBrowse* picker) { QTest::mouseClick(picker->Command2, Qt::LeftButton); },
            [] { return !frmBrowse::isLoaded(); }));
    }

    void theHelpWindowsButtons() {
        QPointer<frmWebHelp> help = frmWebHelp::showHelp();
        if (help.isNull())
            QSKIP("the web engine cannot start here");
        for (QPushButton* button : {help->Command1, help->Command2, help->Command3, help->Command4})
            QVERIFY2(clippedTexts(help).filter(button->text()).isEmpty(),
                     qPrintable(clippedTexts(help).join(u'\n')));
        help->close();
        QTRY_VERIFY(help.isNull());
    }

    // A box with a long German text, its title and Qt's German buttons.
    void aMessageBox() {
        openFrame();
        TitledMessageBox box(
            QMessageBox::Critical, QCoreApplication::translate("frmMain", "Error"),
            QCoreApplication::translate(
                "frmMain", "The folder / drive entered is not valid or could not be found."),
            nullptr);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        verifyNothingClipped(&box);
        box.close();
    }

private:
    QTranslator m_german;
};

int main(int argc, char** argv) {
    WebEngineSetup::prepareBeforeApplication();
    QApplication application(argc, argv);
    GermanWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_german_windows.moc"
