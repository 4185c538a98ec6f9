#include "MessageBoxes.h"

#include "OwnerWindow.h"
#include "TitledMessageBox.h"
#include "common/ProgramInfo.h"
#include "platform/Failure.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <atomic>

namespace {

std::atomic<MessageBoxes::Responder*> responderInUse{nullptr};

QMessageBox::Icon qtIcon(MessageBoxes::Icon icon) {
    switch (icon) {
        case MessageBoxes::Icon::Critical:
            return QMessageBox::Critical;
        case MessageBoxes::Icon::Question:
            return QMessageBox::Question;
        case MessageBoxes::Icon::Exclamation:
            return QMessageBox::Warning;
        case MessageBoxes::Icon::Information:
            return QMessageBox::Information;
        case MessageBoxes::Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// The window a box stands over, as its transient child, so that the window system centres it
// there and keeps it above: the active window, or where none of the program's is active (the
// desktop moved the activation elsewhere, or a compositor has not told it yet), the frame, or
// the help window when it is the program's only one.
QWidget* ownerForBox() {
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (QWidget* frame = OwnerWindow::get(); frame != nullptr && frame->isVisible())
        return frame;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() == Qt::Window)
            return window;
    }
    return nullptr;
}

class HostResponder : public MessageBoxes::Responder {
public:
    MessageBoxes::Answer answer(const MessageBoxes::Box& shown) override;
};

}  // namespace

MessageBoxes::Answer HostResponder::answer(const MessageBoxes::Box& shown) {
    using namespace MessageBoxes;
    TitledMessageBox message(qtIcon(shown.icon), shown.title, shown.text, ownerForBox());
    message.setTextFormat(Qt::PlainText);
    if (!shown.details.isEmpty())
        message.setDetailedText(shown.details);
    if (shown.buttons == Buttons::YesNo) {
        message.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        message.setDefaultButton(QMessageBox::Yes);
    } else {
        message.setStandardButtons(QMessageBox::Ok);
    }
    const int pressed = message.exec();
    if (shown.buttons == Buttons::YesNo)
        return pressed == QMessageBox::Yes ? Answer::Yes : Answer::No;
    return Answer::Ok;
}

namespace MessageBoxes {

Answer show(const Box& box) {
    Box shown = box;
    if (shown.title.isEmpty())
        shown.title = ProgramInfo::title();
    Responder* responder = responderInUse.load(std::memory_order_acquire);
    return (responder ? *responder : hostResponder()).answer(shown);
}

void inform(const QString& text) {
    show({text, QString(), Icon::None, Buttons::Ok});
}

QString unexpectedErrorText(const Failure& failure) {
    return QCoreApplication::translate(
               "MessageBoxes",
               "An unexpected error has occured:\nNumber:  %1\nDescription:  %2\nSource:  %3")
        .arg(failure.number())
        .arg(failure.description(), failure.source());
}

void showUnexpectedErrorCritical(const Failure& failure) {
    show({unexpectedErrorText(failure),
          QCoreApplication::translate("MessageBoxes", "Unexpected Error"), Icon::Critical,
          Buttons::Ok});
}

void showUnexpectedError(const Failure& failure) {
    inform(unexpectedErrorText(failure));
}

Responder& hostResponder() {
    static HostResponder responder;
    return responder;
}

void useResponder(Responder* responder) {
    responderInUse.store(responder, std::memory_order_release);
}

}  // namespace MessageBoxes
