#include "common/widgets/MessageBoxes.h"
#include "common/widgets/OwnerWindow.h"
#include "common/widgets/TitledMessageBox.h"
#include "platform/Failure.h"
#include "support/MessageBoxRecorder.h"
#include "support/ModalWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

using MessageBoxes::Answer;
using MessageBoxes::Buttons;
using MessageBoxes::Icon;

class MessageBoxesTest : public QObject {
    Q_OBJECT

private slots:
    void unexpectedErrorTextHasOneItemALineWithSingleLineFeeds() {
        const Failure failure(6, QStringLiteral("Overflow"), QStringLiteral("Foldertrek"));
        QCOMPARE(MessageBoxes::unexpectedErrorText(failure),
                 QStringLiteral("An unexpected error has occured:\nNumber:  6\nDescription:  "
                                "Overflow\nSource:  Foldertrek"));
    }

    void descriptionWithPercentSignsIsNotExpanded() {
        const Failure failure(70, QStringLiteral("%1 denied %2"), QStringLiteral("%3"));
        QCOMPARE(MessageBoxes::unexpectedErrorText(failure),
                 QStringLiteral("An unexpected error has occured:\nNumber:  70\nDescription:  "
                                "%1 denied %2\nSource:  %3"));
    }

    void theTwoUnexpectedErrorForms() {
        MessageBoxRecorder recorder;
        const Failure failure = Failure::fromNumber(76);
        MessageBoxes::showUnexpectedErrorCritical(failure);
        MessageBoxes::showUnexpectedError(failure);
        QCOMPARE(recorder.boxes.size(), 2);
        QCOMPARE(recorder.boxes[0].title, QStringLiteral("Unexpected Error"));
        QCOMPARE(recorder.boxes[0].icon, Icon::Critical);
        QCOMPARE(recorder.boxes[0].buttons, Buttons::Ok);
        QCOMPARE(recorder.boxes[1].title, QStringLiteral("Foldertrek"));
        QCOMPARE(recorder.boxes[1].icon, Icon::None);
        QCOMPARE(recorder.boxes[0].text, recorder.boxes[1].text);
        QVERIFY(recorder.boxes[1].text.contains(
            QStringLiteral("Number:  76\nDescription:  Path not found\n")));
    }

    void aBoxWithoutTitleBearsTheProgramsTitle() {
        MessageBoxRecorder recorder;
        MessageBoxes::inform(QStringLiteral("That drive does not exist"));
        QCOMPARE(recorder.boxes.size(), 1);
        QCOMPARE(recorder.boxes[0].title, QStringLiteral("Foldertrek"));
        QCOMPARE(recorder.boxes[0].text, QStringLiteral("That drive does not exist"));
    }

    void recorderAnswersInOrder() {
        MessageBoxRecorder recorder;
        recorder.answers << Answer::Yes;
        const MessageBoxes::Box question{QStringLiteral("?"), QStringLiteral("Q"), Icon::None,
                                         Buttons::YesNo};
        QCOMPARE(MessageBoxes::show(question), Answer::Yes);
        QCOMPARE(MessageBoxes::show(question), Answer::No);
    }

    // Without a responder the box is a real modal QMessageBox with the given parts.
    void realBoxShowsTitleTextIconAndButtons() {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttonCount = -1;
        Answer answer = Answer::Ok;
        const auto open = [&answer] {
            answer = MessageBoxes::show(
                {QStringLiteral("line one\nline two"), QString(), Icon::Critical, Buttons::YesNo});
        };
        QVERIFY(withModalWindow<QMessageBox>(open, [&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttonCount = static_cast<int>(box->buttons().size());
            box->button(QMessageBox::Yes)->click();
        }));
        QCOMPARE(answer, Answer::Yes);
        QCOMPARE(title, QStringLiteral("Foldertrek"));
        QCOMPARE(text, QStringLiteral("line one\nline two"));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttonCount, 2);
    }

    // A box stands over a window of the program as its transient child, so that a compositor
    // centres it there: the active window, or the frame when none is active.
    void aBoxIsTheTransientOfAWindow_data() {
        QTest::addColumn<bool>("activeDialog");
        QTest::newRow("the active window") << true;
        QTest::newRow("none active: the frame") << false;
    }
    void aBoxIsTheTransientOfAWindow() {
        QFETCH(bool, activeDialog);
        QWidget frame;
        frame.resize(300, 200);
        OwnerWindow::set(&frame);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QWidget dialog;
        dialog.resize(100, 100);
        if (activeDialog) {
            dialog.show();
            dialog.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
        } else {
            QApplication::setActiveWindow(nullptr);
            QTRY_VERIFY(QApplication::activeWindow() == nullptr);
        }
        QWidget* expected = activeDialog ? &dialog : &frame;
        QWidget* parent = nullptr;
        QWindow* transientParent = nullptr;
        const auto open = [] { MessageBoxes::inform(QStringLiteral("0")); };
        QVERIFY(withModalWindow<QMessageBox>(open, [&](QMessageBox* box) {
            parent = box->parentWidget();
            transientParent = box->windowHandle()->transientParent();
            box->button(QMessageBox::Ok)->click();
        }));
        OwnerWindow::set(nullptr);
        QCOMPARE(parent, expected);
        QCOMPARE(transientParent, expected->windowHandle());
    }

    // A box is at least as wide as its whole title needs in a title bar; a long text still
    // decides the width itself.
    void aBoxIsWideEnoughForItsTitle_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::newRow("the About icon's 0") << "0"
                                            << "" << int(Icon::None);
        QTest::newRow("Unable to find device") << "Unable to find device"
                                               << "" << int(Icon::None);
        QTest::newRow("a titled error") << "x"
                                        << "Unexpected Error" << int(Icon::Critical);
        QTest::newRow("a long text")
            << "The folder / drive entered is not valid or could not be found. "
               "The folder / drive entered is not valid or could not be found."
            << "Error" << int(Icon::Critical);
    }
    void aBoxIsWideEnoughForItsTitle() {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(int, icon);
        int width = -1, needed = -1;
        QString shownTitle;
        const auto open = [&] { MessageBoxes::show({text, title, Icon(icon), Buttons::Ok}); };
        QVERIFY(withModalWindow<QMessageBox>(open, [&](QMessageBox* box) {
            shownTitle = box->windowTitle();
            // The box lays itself out again on a layout request, as it does on screen.
            QEvent request(QEvent::LayoutRequest);
            QApplication::sendEvent(box, &request);
            width = box->width();
            needed = TitledMessageBox::widthForTitle(shownTitle, box);
            box->button(QMessageBox::Ok)->click();
        }));
        QVERIFY(!shownTitle.isEmpty());
        // The bar holds the title in bold with room for an icon and three buttons.
        QFont bold = QApplication::font("QMdiSubWindowTitleBar");
        bold.setBold(true);
        QVERIFY(needed >= QFontMetrics(bold).horizontalAdvance(shownTitle) + 60);
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }
};

QTEST_MAIN(MessageBoxesTest)
#include "test_message_boxes.moc"
