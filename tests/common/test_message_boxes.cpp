#include "common/MessageBoxes.h"
#include "platform/Failure.h"
#include "support/MessageBoxRecorder.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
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
        QVERIFY(recorder.boxes[1].text.contains(QStringLiteral("Number:  76\nDescription:  Path not found\n")));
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
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttonCount = static_cast<int>(box->buttons().size());
            box->button(QMessageBox::Yes)->click();
        });
        const Answer answer = MessageBoxes::show({QStringLiteral("line one\nline two"),
                                                  QString(), Icon::Critical, Buttons::YesNo});
        QCOMPARE(answer, Answer::Yes);
        QCOMPARE(title, QStringLiteral("Foldertrek"));
        QCOMPARE(text, QStringLiteral("line one\nline two"));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttonCount, 2);
    }
};

QTEST_MAIN(MessageBoxesTest)
#include "test_message_boxes.moc"
