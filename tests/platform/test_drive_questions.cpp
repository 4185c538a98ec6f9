// Questions to drives answered by queued calls (DriveAsk) and the rule that tells a drive that
// does not answer (DriveHealth), with work that blocks until the test lets it go.
#include "platform/DriveAsk.h"
#include "platform/DriveCall.h"
#include "platform/DriveHealth.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <condition_variable>
#include <mutex>

namespace {

// A gate the work waits at until the test opens it; shared with work that may outlive the test.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;

    void wait() {
        std::unique_lock<std::mutex> lock(mutex);
        opened.wait(lock, [this] { return open; });
    }
    void release() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
};

// Drive names that no host mount has: the rule keeps one record a name.
QByteArray drive(const char* name) {
    return QByteArray("/test-drive/") + name + '/' + QByteArray::number(QRandomGenerator::global()->generate());
}

}  // namespace

class DriveQuestionsTest : public QObject {
    Q_OBJECT

private slots:
    void theDriveOfAPathIsItsLongestMount_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("drive");
        QTest::newRow("root") << QByteArray("/") << QByteArray("/");
        QTest::newRow("a folder of the root's") << QByteArray("/no-such-mount/x") << QByteArray("/");
        QTest::newRow("proc") << QByteArray("/proc/self") << QByteArray("/proc");
        QTest::newRow("a name that only begins like a mount") << QByteArray("/procx/1")
                                                              << QByteArray("/");
    }
    void theDriveOfAPathIsItsLongestMount() {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, drive);
        if (!QFile::exists(QStringLiteral("/proc/self/mountinfo")))
            QSKIP("no /proc here");
        QCOMPARE(DriveHealth::driveOf(path), drive);
    }

    // A call silent past the limit, on a drive where nothing else answered either, makes the
    // drive not answering until a call on it answers; a call whose silence is not judged, or
    // one that tells of progress, never does.
    void aSilentCallMakesItsDriveNotAnswering() {
        const QByteArray silent = drive("silent");
        const QByteArray unjudged = drive("unjudged");
        const QByteArray talking = drive("talking");
        QSignalSpy again(DriveHealth::instance(), &DriveHealth::answeringAgain);
        auto hung = std::make_unique<DriveHealth::Call>(silent);
        const DriveHealth::Call scanOwn(unjudged, false);
        DriveHealth::Call progressing(talking);
        QVERIFY(DriveHealth::isAnswering(silent));
        QElapsedTimer since;
        since.start();
        QVERIFY(QTest::qWaitFor(
            [&] {
                progressing.answered();
                return !DriveHealth::isAnswering(silent);
            },
            10000));
        QVERIFY(since.elapsed() >= DriveHealth::silenceLimit.count() - 50);
        QVERIFY(DriveHealth::isAnswering(unjudged));
        QVERIFY(DriveHealth::isAnswering(talking));
        {
            // Another call on the silent drive that returns is the drive answering.
            const DriveHealth::Call quick(silent);
        }
        QVERIFY(DriveHealth::isAnswering(silent));
        QCOMPARE(again.count(), 1);
        QCOMPARE(again.first().first().toByteArray(), silent);
        hung.reset();
        QVERIFY(DriveHealth::isAnswering(silent));
    }

    // One question at a time: a newer one drops the older's answer; a given-up question and
    // a gone asker get nothing; a newer question on a drive whose call is still out waits for
    // that call instead of starting a thread beside it.
    void oneQuestionAtATime() {
        const QByteArray slow = drive("slow");
        auto gate = std::make_shared<Gate>();
        DriveAsk ask;
        QStringList answers;
        const int threads = DriveCall::threadsLeft();
        ask.ask<QString>(
            slow, [gate] { gate->wait(); return QStringLiteral("first"); },
            [&](QString answer) { answers << answer; }, [&] { answers << "not answering"; });
        QTRY_COMPARE(DriveCall::threadsLeft(), threads + 1);
        ask.ask<QString>(
            slow, [] { return QStringLiteral("second"); },
            [&](QString answer) { answers << answer; }, [&] { answers << "not answering"; });
        QTest::qWait(50);
        QCOMPARE(DriveCall::threadsLeft(), threads + 1);  // waits for the first call's return
        QVERIFY(ask.isWaiting());
        gate->release();
        QTRY_VERIFY(!ask.isWaiting());
        QCOMPARE(answers, QStringList{QStringLiteral("second")});

        // Given up: nothing arrives.
        auto second = std::make_shared<Gate>();
        QSignalSpy ended(&ask, &DriveAsk::waitEnded);
        ask.ask<QString>(
            slow, [second] { second->wait(); return QStringLiteral("third"); },
            [&](QString answer) { answers << answer; }, [&] { answers << "not answering"; });
        ask.giveUp();
        QCOMPARE(ended.count(), 1);
        second->release();
        QTRY_COMPARE(DriveCall::threadsLeft(), threads);
        QCoreApplication::processEvents();
        QCOMPARE(answers, QStringList{QStringLiteral("second")});
        QCOMPARE(DriveAsk::questionsWaiting(), 0);

        // A gone asker: nothing arrives, and its thread returns on its own.
        auto third = std::make_shared<Gate>();
        auto gone = std::make_unique<DriveAsk>();
        gone->ask<int>(
            slow, [third] { third->wait(); return 1; }, [&](int) { answers << "gone"; },
            [&] { answers << "gone"; });
        gone.reset();
        third->release();
        QTRY_COMPARE(DriveCall::threadsLeft(), threads);
        QCoreApplication::processEvents();
        QCOMPARE(answers, QStringList{QStringLiteral("second")});
    }

    // A question on a drive that does not answer is answered at once, without a thread; one
    // waiting when its drive stops answering is answered so too.
    void aDriveThatDoesNotAnswer() {
        const QByteArray dead = drive("dead");
        auto gate = std::make_shared<Gate>();
        DriveAsk ask;
        QStringList answers;
        QSignalSpy long_(&ask, &DriveAsk::waitingLong);
        ask.ask<int>(
            dead, [gate] { gate->wait(); return 1; }, [&](int) { answers << "answered"; },
            [&] { answers << "not answering"; });
        QTRY_VERIFY_WITH_TIMEOUT(!ask.isWaiting(), 10000);
        QCOMPARE(long_.count(), 1);
        QCOMPARE(answers, QStringList{QStringLiteral("not answering")});

        const int threads = DriveCall::threadsLeft();
        QElapsedTimer since;
        since.start();
        ask.ask<int>(
            dead, [] { return 2; }, [&](int) { answers << "answered"; },
            [&] { answers << "not answering"; });
        QTRY_VERIFY(!ask.isWaiting());
        QVERIFY(since.elapsed() < 1000);
        QCOMPARE(DriveCall::threadsLeft(), threads);
        QCOMPARE(answers.size(), 2);
        QCOMPARE(answers.last(), QStringLiteral("not answering"));

        // The hung call returns: the drive answers again.
        gate->release();
        QTRY_VERIFY(DriveHealth::isAnswering(dead));
        ask.ask<int>(
            dead, [] { return 3; }, [&](int value) { answers << QString::number(value); },
            [&] { answers << "not answering"; });
        QTRY_VERIFY(!ask.isWaiting());
        QCOMPARE(answers.last(), QStringLiteral("3"));
    }
};

QTEST_GUILESS_MAIN(DriveQuestionsTest)
#include "test_drive_questions.moc"
