#include "MessageBoxRecorder.h"

#include <QStringList>

MessageBoxRecorder::MessageBoxRecorder() {
    MessageBoxes::setResponderForTesting([this](const MessageBoxes::Box& box) {
        boxes << box;
        if (onBox)
            onBox(box);
        if (!answers.isEmpty())
            return answers.takeFirst();
        return box.buttons == MessageBoxes::Buttons::Ok ? MessageBoxes::Answer::Ok
                                                        : MessageBoxes::Answer::No;
    });
}

MessageBoxRecorder::~MessageBoxRecorder() {
    MessageBoxes::setResponderForTesting({});
}

QStringList MessageBoxRecorder::texts() const {
    QStringList result;
    for (const auto& box : boxes)
        result << box.text;
    return result;
}
