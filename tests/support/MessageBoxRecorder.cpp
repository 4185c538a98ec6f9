#include "MessageBoxRecorder.h"

#include <QStringList>

MessageBoxRecorder::MessageBoxRecorder() {
    MessageBoxes::useResponder(this);
}

MessageBoxRecorder::~MessageBoxRecorder() {
    MessageBoxes::useResponder(nullptr);
}

MessageBoxes::Answer MessageBoxRecorder::answer(const MessageBoxes::Box& box) {
    boxes << box;
    if (onBox)
        onBox(box);
    if (!answers.isEmpty())
        return answers.takeFirst();
    return box.buttons == MessageBoxes::Buttons::Ok ? MessageBoxes::Answer::Ok
                                                    : MessageBoxes::Answer::No;
}

QStringList MessageBoxRecorder::texts() const {
    QStringList result;
    for (const auto& box : boxes)
        result << box.text;
    return result;
}
