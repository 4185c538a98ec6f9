/*
 * Runs one asker's questions to drives through a small state machine on the asker's thread. A
 * question is stored first, and watch(), called from the queue, the timer or a returning call,
 * starts a DriveCall for it once no earlier call on that drive is out. Its return, or a drive
 * reported as not answering, leads to finish(), which clears the question before running its
 * callback.
 */
#include "DriveAsk.h"

#include "platform/DriveCall.h"
#include "platform/DriveHealth.h"

#include <atomic>
#include <system_error>

namespace {
std::atomic<int> waitingQuestions{0};
constexpr int watchIntervalMs = 100;
}  // namespace

struct DriveAsk::Question {
    QByteArray drive;
    std::function<void()> work;
    std::function<void()> answer;
    std::function<void()> notAnswering;
};

DriveAsk::DriveAsk(QObject* parent) : QObject(parent) {
    m_watch.setInterval(watchIntervalMs);
    m_watch.callOnTimeout(this, &DriveAsk::watch);
    m_moment.setSingleShot(true);
    m_moment.setInterval(momentMs);
    m_moment.callOnTimeout(this, [this] {
        if (isWaiting())
            emit waitingLong();
    });
}

DriveAsk::~DriveAsk() {
    if (m_current)
        --waitingQuestions;
}

int DriveAsk::questionsWaiting() {
    return waitingQuestions.load();
}

void DriveAsk::askErased(const QByteArray& drive, std::function<void()> work,
                         std::function<void()> answer, std::function<void()> notAnswering) {
    // A question that replaces a waiting one takes over its place in the count, so the total rises
    // only from idle.
    if (!m_current)
        ++waitingQuestions;
    m_current = std::make_unique<Question>(
        Question{drive, std::move(work), std::move(answer), std::move(notAnswering)});
    // Detaches the replaced question's call: its return still lowers m_callsOut but no longer
    // matches, so its answer is dropped.
    m_currentCall = nullptr;
    m_moment.start();
    m_watch.start();
    // Answered from the event loop, never inside the asker's own step.
    if (!DriveHealth::isAnswering(drive) || m_callsOut.value(drive) == 0)
        QMetaObject::invokeMethod(this, &DriveAsk::watch, Qt::QueuedConnection);
}

void DriveAsk::giveUp() {
    if (m_current)
        endQuestion();
}

std::unique_ptr<DriveAsk::Question> DriveAsk::endQuestion() {
    std::unique_ptr<Question> question = std::move(m_current);
    m_currentCall = nullptr;
    --waitingQuestions;
    m_watch.stop();
    m_moment.stop();
    emit waitEnded();
    return question;
}

void DriveAsk::watch() {
    if (!m_current) {
        m_watch.stop();
        return;
    }
    if (!DriveHealth::isAnswering(m_current->drive)) {
        finish(false);
        return;
    }
    // With one call out on a drive, a second question there finds a count of 1 and stays
    // unstarted; when that call returns, the count drops to 0 and callReturned() comes back here
    // to start it.
    if (m_currentCall == nullptr && m_callsOut.value(m_current->drive) == 0)
        start();
}

void DriveAsk::start() {
    const QByteArray drive = m_current->drive;
    DriveCall* call = nullptr;
    try {
        // Drive and work are copied, since the question may be replaced or given up while the
        // thread still runs.
        call = new DriveCall(
            [drive, work = m_current->work](const DriveCall::Link&) {
                const DriveHealth::Call onDrive(drive);
                work();
            },
            this);
    } catch (const std::system_error&) {
        // No thread to be had: the drive cannot be asked, which the asker hears as no answer.
        finish(false);
        return;
    }
    ++m_callsOut[drive];
    m_currentCall = call;
    connect(call, &DriveCall::finished, this, [this, call, drive] { callReturned(call, drive); });
}

void DriveAsk::callReturned(DriveCall* call, const QByteArray& drive) {
    if (--m_callsOut[drive] <= 0)
        m_callsOut.remove(drive);
    call->deleteLater();
    if (m_current && call == m_currentCall)
        finish(true);
    else if (m_current)
        watch();  // a question kept back for this drive may go now
}

void DriveAsk::finish(bool answered) {
    // Taken out of m_current first, so that a callback calling ask() starts from idle and its new
    // question is not overwritten.
    const std::unique_ptr<Question> question = endQuestion();
    // Last: the answer may ask the next question, or close the asker's window.
    if (answered)
        question->answer();
    else
        question->notAnswering();
}
