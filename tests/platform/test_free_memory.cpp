#include "platform/FreeMemory.h"

#include <QFile>
#include <QTest>
#include <vector>

namespace {

qint64 residentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

}  // namespace

class FreeMemoryTest : public QObject {
    Q_OBJECT

private slots:
    // Room freed below a block still in use stays resident until it is given back.
    void freedRoomGoesBack() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's allocator keeps freed memory in quarantine");
#endif
        constexpr std::size_t blocks = 64 * 1024;
        constexpr std::size_t blockBytes = 1024;  // small enough to come from the heap
        std::vector<char*> taken;
        taken.reserve(blocks);
        for (std::size_t i = 0; i < blocks; ++i) {
            auto* block = static_cast<char*>(::operator new(blockBytes));
            for (std::size_t at = 0; at < blockBytes; at += 64)
                block[at] = char(i);
            taken.push_back(block);
        }
        // The last one stays, so that the free room lies below a block in use.
        for (std::size_t i = 0; i + 1 < blocks; ++i)
            ::operator delete(taken[i]);
        const qint64 before = residentBytes();
        QVERIFY(before > 0);

        FreeMemory::giveBack();

        const qint64 after = residentBytes();
        QVERIFY2(before - after > qint64(blocks * blockBytes / 2),
                 qPrintable(QStringLiteral("resident %1 -> %2 bytes").arg(before).arg(after)));
        ::operator delete(taken.back());
    }
};

QTEST_GUILESS_MAIN(FreeMemoryTest)
#include "test_free_memory.moc"
