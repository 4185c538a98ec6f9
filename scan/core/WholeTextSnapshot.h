#pragma once

#include "scan/core/TextSnapshot.h"

#include <memory>

// A snapshot that holds its text whole: handed out as one piece, shared, not copied again.
class WholeTextSnapshot : public TextSnapshot {
public:
    explicit WholeTextSnapshot(QByteArray text)
        : m_text(std::make_shared<const QByteArray>(std::move(text))) {}

    [[nodiscard]] qint64 length() const override { return m_text->size(); }
    [[nodiscard]] std::function<QByteArray()> pieces() const override {
        return [text = m_text, given = false]() mutable {
            if (given)
                return QByteArray();
            given = true;
            return *text;
        };
    }

private:
    std::shared_ptr<const QByteArray> m_text;
};
