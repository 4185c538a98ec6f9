#pragma once

#include "scan/SaveDialog.h"

#include <QPointer>
#include <functional>

// Answers a window's save dialog instead of a person while alive: `answer` sets the dialog's
// Filename and FilterIndex (0 for a cancel).
class SaveAnswer : public SaveDialog::Answerer {
public:
    SaveAnswer(SaveDialog* dialog, std::function<void(SaveDialog&)> answer)
        : m_dialog(dialog), m_answer(std::move(answer)) {
        m_dialog->setAnswerer(this);
    }
    ~SaveAnswer() override {
        if (m_dialog)
            m_dialog->setAnswerer(nullptr);
    }
    SaveAnswer(const SaveAnswer&) = delete;
    SaveAnswer& operator=(const SaveAnswer&) = delete;

    void answer(SaveDialog& dialog) override { m_answer(dialog); }

private:
    QPointer<SaveDialog> m_dialog;
    std::function<void(SaveDialog&)> m_answer;
};
