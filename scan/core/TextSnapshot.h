#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <functional>
#include <memory>

// A text as it was when it was taken, for a reader on another thread (a save) while the window
// goes on changing its box: whoever holds the snapshot owns what it reads, so nothing the window
// does meanwhile can change or free it.
class TextSnapshot {
public:
    virtual ~TextSnapshot() = default;

    // The text's length in bytes.
    [[nodiscard]] virtual qint64 length() const = 0;
    // The text from its start, UTF-8, a piece at a time: each call of the function gives the
    // next piece, an empty one after the last. The function shares the snapshot, may outlive
    // this handle and may run on any thread (one reader at a time for each function).
    [[nodiscard]] virtual std::function<QByteArray()> pieces() const = 0;
};

using SharedTextSnapshot = std::shared_ptr<const TextSnapshot>;
