#pragma once

#include "common/widgets/MessageBoxes.h"

#include <QList>
#include <functional>

// Records every message box while alive and answers it without showing a window. Answers are
// taken from the queue in order; when it is empty an OK box gets Ok and a Yes/No box gets No.
// onBox, when set, runs for each box before it is answered (to look at windows meanwhile).
class MessageBoxRecorder : public MessageBoxes::Responder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder() override;
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    MessageBoxes::Answer answer(const MessageBoxes::Box& box) override;

    QList<MessageBoxes::Box> boxes;
    QList<MessageBoxes::Answer> answers;
    std::function<void(const MessageBoxes::Box&)> onBox;

    [[nodiscard]] QStringList texts() const;
    void reset() {
        boxes.clear();
        answers.clear();
        onBox = nullptr;
    }
};
