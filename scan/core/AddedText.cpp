#include "AddedText.h"

#include <cstring>

AddedText::Span AddedText::add(const char* text, qint64 length) {
    if (length > blockSize) {
        // A big paste gets a block of its own, exactly as long.
        auto own = std::make_shared<Block>(length);
        std::memcpy(own->bytes.get(), text, std::size_t(length));
        return {own, 0};
    }
    if (!m_block || m_used + length > m_block->capacity) {
        m_block = std::make_shared<Block>(blockSize);
        m_used = 0;
    }
    std::memcpy(m_block->bytes.get() + m_used, text, std::size_t(length));
    const Span span{m_block, m_used};
    m_used += length;
    return span;
}
