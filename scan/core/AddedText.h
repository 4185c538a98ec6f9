#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <memory>

// The text a document's edits added, kept in blocks that only grow at their end: a piece names
// bytes of a block that never change again, so a reader on another thread that shares the block
// (a save's snapshot) reads them while the window goes on adding to the block beyond them.
class AddedText {
public:
    struct Block {
        explicit Block(qint64 size) : bytes(new char[std::size_t(size)]), capacity(size) {}
        std::unique_ptr<char[]> bytes;
        const qint64 capacity;
    };
    // Where added bytes went.
    struct Span {
        std::shared_ptr<const Block> block;
        qint64 start = 0;
    };

    // Copies text in; it follows the bytes added last in the same block when it fits there.
    [[nodiscard]] Span add(const char* text, qint64 length);
    // Drops the block being filled, so that nothing added from now on follows what is in it.
    void startNewBlock() {
        m_block.reset();
        m_used = 0;
    }

private:
    static constexpr qint64 blockSize = 64 * 1024;

    std::shared_ptr<Block> m_block;
    qint64 m_used = 0;
};
