#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class DriveCall;

// One asker's questions to drives, answered by a queued call, never by a wait. The asker (a
// window) asks; the work runs on a thread of its own; the answer comes back later as a call on
// the asker's thread, or never when the asker gave the question up, asked a newer one, or is
// gone (destroying the DriveAsk drops everything). There is one question at a time: a newer one
// replaces the one before, whose answer is then dropped.
//
// A drive that does not answer (DriveHealth) is answered at once with notAnswering, and so is a
// question whose drive stops answering while it waits. While a question on a drive has not
// returned, a newer question on the same drive waits for it instead of starting a second thread
// beside it, so the threads left waiting on a hung drive stay one per asker.
class DriveAsk : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DriveAsk)

public:
    explicit DriveAsk(QObject* parent = nullptr);
    ~DriveAsk() override;

    // Asks `work` of `drive` (DriveHealth::driveOf). `work` runs on a thread of its own, must
    // own everything it touches and catch what it throws; `answer` gets its result on this
    // object's thread. `notAnswering` runs instead when the drive does not answer.
    template <class Result>
    void ask(const QByteArray& drive, std::function<Result()> work,
             std::function<void(Result)> answer, std::function<void()> notAnswering) {
        auto result = std::make_shared<std::optional<Result>>();
        askErased(
            drive, [work = std::move(work), result] { *result = work(); },
            [answer = std::move(answer), result] {
                if (*result)
                    answer(std::move(**result));
            },
            std::move(notAnswering));
    }

    // Drops the question asked last: nothing of it arrives. Its thread, if it waits on its
    // drive, is left to return when the drive answers.
    void giveUp();
    // True from ask() until its answer, or notAnswering, has been delivered or it was given up.
    [[nodiscard]] bool isWaiting() const { return m_current != nullptr; }

    // Questions waiting in the whole program (the tests wait until none is left).
    [[nodiscard]] static int questionsWaiting();

    // How long a question waits before the asker says that it waits.
    static constexpr int momentMs = 300;

signals:
    // The question has waited more than a moment: the asker says so where its answer will show.
    void waitingLong();
    // The question is over: answered, not answering, or given up.
    void waitEnded();

private:
    struct Question;
    void askErased(const QByteArray& drive, std::function<void()> work,
                   std::function<void()> answer, std::function<void()> notAnswering);
    void start();
    void finish(bool answered);
    // Ends the current question's wait, handing the question back.
    std::unique_ptr<Question> endQuestion();
    void watch();
    void callReturned(DriveCall* call, const QByteArray& drive);

    std::unique_ptr<Question> m_current;
    DriveCall* m_currentCall = nullptr;  // the call that answers m_current, once started
    // Calls still out, per drive, the given-up ones among them.
    QHash<QByteArray, int> m_callsOut;
    QTimer m_watch;   // while a question waits: its drive's health, a free turn on its drive
    QTimer m_moment;  // when the question has waited more than a moment
};
