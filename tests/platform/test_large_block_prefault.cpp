#include "platform/LargeBlockPrefault.h"

#include <QtTest>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));

// A mapping fresh from the kernel: none of its pages is in memory yet.
class FreshBlock {
public:
    explicit FreshBlock(std::size_t size) : m_size(size) {
        void* at =
            ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED)
            qFatal("no mapping of %zu bytes", size);
        m_data = static_cast<char*>(at);
    }
    ~FreshBlock() { ::munmap(m_data, m_size); }
    FreshBlock(const FreshBlock&) = delete;
    FreshBlock& operator=(const FreshBlock&) = delete;

    [[nodiscard]] char* data() const { return m_data; }
    // How many of the pages of [offset, offset + size) are in memory.
    [[nodiscard]] std::size_t residentPages(std::size_t offset, std::size_t size) const {
        std::vector<unsigned char> states((size + page - 1) / page);
        if (::mincore(m_data + offset, size, states.data()) != 0)
            qFatal("mincore failed");
        std::size_t resident = 0;
        for (const unsigned char state : states)
            resident += state & 1U;
        return resident;
    }

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
};

}  // namespace

// Faulting in a large block's pages ahead of its first writing, side by side on helpers.
class LargeBlockPrefaultTest : public QObject {
    Q_OBJECT

private slots:
    void faultsInEveryWholePageAndKeepsTheBytes_data() {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("helpers");
        QTest::newRow("one page, no helper") << 1 << 0;
        QTest::newRow("small block, helpers to spare") << 3 << 7;
        QTest::newRow("large block, no helper") << 6000 << 0;
        QTest::newRow("large block, helpers") << 6000 << 5;
        QTest::newRow("pages that do not share out evenly") << 4099 << 3;
    }
    void faultsInEveryWholePageAndKeepsTheBytes() {
        QFETCH(int, pages);
        QFETCH(int, helpers);
        const std::size_t size = std::size_t(pages) * page;
        FreshBlock block(size + page);
        QCOMPARE(block.residentPages(0, size + page), std::size_t(0));
        // One page already written, as an allocator's bookkeeping might have: it keeps its bytes.
        std::memset(block.data(), 0x5a, page);

        LargeBlockPrefault::faultIn(block.data(), size, helpers);

        QCOMPARE(block.residentPages(0, size), std::size_t(pages));
        QCOMPARE(block.residentPages(size, page), std::size_t(0));  // nothing past the block
        for (std::size_t at = 0; at < size; at += 997) {
            const char expected = at < page ? char(0x5a) : char(0);
            if (block.data()[at] != expected)
                QFAIL(qPrintable(QStringLiteral("byte %1 changed").arg(at)));
        }
    }

    void partialPagesAtTheEndsAreLeftToTheAllocator() {
        FreshBlock block(8 * page);
        // From the middle of the first page to the middle of the seventh: pages 2 to 6 are whole.
        LargeBlockPrefault::faultIn(block.data() + page / 2, 6 * page, 2);
        QCOMPARE(block.residentPages(0, page), std::size_t(0));
        QCOMPARE(block.residentPages(page, 5 * page), std::size_t(5));
        QCOMPARE(block.residentPages(6 * page, 2 * page), std::size_t(0));
    }

    void onlyTheExpectedBlockOnItsThreadIsFaultedIn() {
        const std::size_t size = 4096 * page;  // 16 MiB of 4 KiB pages: worth expecting
        FreshBlock smaller(size / 2);
        FreshBlock expected(size);
        FreshBlock later(size);
        {
            const LargeBlockPrefault prefault(size, 3);
            // A smaller block first, then one on another thread: neither is the one expected.
            LargeBlockPrefault::allocated(smaller.data(), size / 2);
            std::thread other([&] { LargeBlockPrefault::allocated(later.data(), size); });
            other.join();
            QCOMPARE(smaller.residentPages(0, size / 2), std::size_t(0));
            QCOMPARE(later.residentPages(0, size), std::size_t(0));

            LargeBlockPrefault::allocated(expected.data(), size);
            QCOMPARE(expected.residentPages(0, size), size / page);
            // Once only.
            LargeBlockPrefault::allocated(later.data(), size);
            QCOMPARE(later.residentPages(0, size), std::size_t(0));
        }
        {
            // A small expectation is not worth the threads: the block comes as it is.
            const LargeBlockPrefault prefault(page, 3);
            LargeBlockPrefault::allocated(later.data(), size);
            QCOMPARE(later.residentPages(0, size), std::size_t(0));
        }
        // After its scope nothing is expected.
        LargeBlockPrefault::allocated(later.data(), size);
        QCOMPARE(later.residentPages(0, size), std::size_t(0));
    }
};

QTEST_GUILESS_MAIN(LargeBlockPrefaultTest)
#include "test_large_block_prefault.moc"
