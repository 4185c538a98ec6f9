// The ring that composes pieces on helpers ahead of their reader: the reader gets every piece in
// order and whole, whatever it holds on to, however many helpers the host gives, when a composer
// fails, and when the reader stops early.
#include "platform/ThreadStarter.h"
#include "scan/core/ComposeRing.h"
#include "scan/core/ThreadPolicy.h"

#include <QByteArray>
#include <QList>
#include <QTest>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace {

// Piece n of the content: n's digits, over and over, of a length that differs from piece to
// piece, so that a piece composed in the wrong slot or over a held one shows.
QByteArray expectedPiece(std::size_t number) {
    const QByteArray digits = QByteArray::number(qulonglong(number)) + ' ';
    return digits.repeated(int(1 + number % 7) * 50);
}

ComposeRing<QByteArray>::ComposerOf digitsComposer(std::size_t failAt = ~std::size_t(0)) {
    return [failAt]() -> ComposeRing<QByteArray>::Composer {
        return [failAt](std::size_t number, QByteArray& piece) {
            if (number == failAt)
                throw std::bad_alloc();
            piece.resize(0);
            piece += expectedPiece(number);
        };
    };
}

// A host that gives no thread at all.
class NoThreads : public ThreadStarter {
public:
    [[nodiscard]] std::thread start(const char*, std::function<void()>) override {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
};

}  // namespace

class TestComposeRing : public QObject {
    Q_OBJECT

private slots:
    void everyPieceInOrder_data() {
        QTest::addColumn<int>("workers");
        QTest::addColumn<bool>("hostGivesThreads");
        QTest::addColumn<int>("readerHolds");
        QTest::addColumn<int>("count");
        QTest::newRow("no helper asked") << 0 << true << 0 << 40;
        QTest::newRow("one helper") << 1 << true << 0 << 40;
        QTest::newRow("four helpers") << 4 << true << 0 << 400;
        QTest::newRow("four helpers, reader holds one") << 4 << true << 1 << 400;
        QTest::newRow("more helpers than pieces") << 8 << true << 1 << 3;
        QTest::newRow("host gives no thread") << 4 << false << 1 << 40;
        QTest::newRow("nothing to compose") << 4 << true << 0 << 0;
    }
    // A reader that keeps every piece it was given (as a list would) still has each whole: a slot
    // taken for a later piece never writes into a piece the reader holds.
    void everyPieceInOrder() {
        QFETCH(int, workers);
        QFETCH(bool, hostGivesThreads);
        QFETCH(int, readerHolds);
        QFETCH(int, count);
        NoThreads noThreads;
        const ThreadPolicy threads(hostGivesThreads ? ThreadStarter::host() : noThreads, 9);
        ComposeRing<QByteArray> ring(std::size_t(count), "test-ring", workers, threads,
                                     digitsComposer(), std::size_t(readerHolds));
        QList<QByteArray> kept;
        for (const QByteArray* piece = ring.next(); piece != nullptr; piece = ring.next())
            kept.append(*piece);
        QVERIFY(ring.next() == nullptr);
        QCOMPARE(kept.size(), count);
        for (int number = 0; number < count; ++number)
            QCOMPARE(kept.at(number), expectedPiece(std::size_t(number)));
    }

    // A composer that fails (out of memory) fails the reader at that piece, not before, and
    // nothing waits for ever; so does a failure on the reader's own thread.
    void aFailureReachesTheReader_data() {
        QTest::addColumn<int>("workers");
        QTest::newRow("on helpers") << 4;
        QTest::newRow("on the reader") << 0;
    }
    void aFailureReachesTheReader() {
        QFETCH(int, workers);
        ComposeRing<QByteArray> ring(100, "test-ring", workers, ThreadPolicy::standard(),
                                     digitsComposer(60), 1);
        int read = 0;
        bool failed = false;
        try {
            while (ring.next() != nullptr)
                ++read;
        } catch (const std::bad_alloc&) {
            failed = true;
        }
        QVERIFY(failed);
        QVERIFY(read <= 60);
        if (workers == 0)
            QCOMPARE(read, 60);
    }

    // A reader that stops early (a save given up) lets the ring go at once: its helpers, waiting
    // for free slots, end.
    void aReaderThatStopsEarly() {
        for (int round = 0; round < 50; ++round) {
            ComposeRing<QByteArray> ring(100000, "test-ring", 4, ThreadPolicy::standard(),
                                         digitsComposer(), 1);
            for (int i = 0; i < round % 5; ++i)
                QVERIFY(ring.next() != nullptr);
        }
    }
};

QTEST_GUILESS_MAIN(TestComposeRing)
#include "test_compose_ring.moc"
