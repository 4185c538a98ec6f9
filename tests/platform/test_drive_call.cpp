// A drive call's work learns at once that its caller gave up, through its stop signal, however
// the caller gives up: its wake-ups run before abandon() (or the call's destruction) returns, so
// that work asleep on something of its own can end instead of waiting for its drive.
#include "platform/DriveCall.h"

#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// What the work and the test share: the work sleeps until it is woken, and says when it ended.
struct Sleeper {
    std::mutex mutex;
    std::condition_variable changed;
    bool asleep = false;
    std::atomic<bool> woken{false};
    std::atomic<bool> ended{false};

    void sleepUntilStopped(const DriveCall::Link& link) {
        const StopSignal stop = link.stopSignal();
        const StopSignal::Wakeup wakeup = stop.onStop([this] {
            const std::lock_guard<std::mutex> lock(mutex);
            woken = true;
            changed.notify_all();
        });
        std::unique_lock<std::mutex> lock(mutex);
        asleep = true;
        changed.notify_all();
        changed.wait(lock, [this] { return woken.load(); });
    }
    bool waitUntilAsleep() {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [this] { return asleep; });
    }
};

}  // namespace

class DriveCallTest : public QObject {
    Q_OBJECT

private slots:
    void givingUpWakesTheWorkAtOnce_data() {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("abandon()") << false;
        QTest::newRow("the call destroyed") << true;
    }
    void givingUpWakesTheWorkAtOnce() {
        QFETCH(bool, destroy);
        auto sleeper = std::make_shared<Sleeper>();
        auto call = std::make_unique<DriveCall>([sleeper](const DriveCall::Link& link) {
            sleeper->sleepUntilStopped(link);
            sleeper->ended = true;
        });
        QSignalSpy finished(call.get(), &DriveCall::finished);
        QVERIFY(sleeper->waitUntilAsleep());
        if (destroy)
            call.reset();
        else
            call->abandon();
        // Woken before the call returned; the work ends on its own.
        QVERIFY(sleeper->woken);
        QTRY_VERIFY(sleeper->ended);
        QTRY_COMPARE(DriveCall::threadsLeft(), 0);
        if (!destroy) {
            QCOMPARE(call->state(), DriveCall::State::Abandoned);
            QCoreApplication::processEvents();
            QCOMPARE(finished.count(), 0);
        }
    }

    // A wake-up the work adds once its caller has given up runs at once, on the work's thread.
    void aWakeupAddedAfterTheAbandonmentRunsAtOnce() {
        auto wokenEarly = std::make_shared<std::atomic<bool>>(false);
        auto gate = std::make_shared<Sleeper>();
        DriveCall call([wokenEarly, gate](const DriveCall::Link& link) {
            gate->sleepUntilStopped(link);
            bool woken = false;
            const StopSignal::Wakeup late = link.stopSignal().onStop([&woken] { woken = true; });
            wokenEarly->store(woken && link.abandoned());
            gate->ended = true;
        });
        QVERIFY(gate->waitUntilAsleep());
        call.abandon();
        QTRY_VERIFY(gate->ended);
        QVERIFY(wokenEarly->load());
        QTRY_COMPARE(DriveCall::threadsLeft(), 0);
    }
};

QTEST_GUILESS_MAIN(DriveCallTest)
#include "test_drive_call.moc"
