#pragma once

#include <QByteArray>
#include <QObject>
#include <chrono>
#include <memory>

// Which drives answer. A drive here is a host mount: the mount that holds a path. A call on a
// drive that has had no answer for silenceLimit, while nothing else on that drive has answered
// in that time either, makes the drive count as not answering until some call on it answers
// again (the one that hung returns, say). Meanwhile the program answers every further call on it
// at once instead of starting another thread that would wait beside the first.
//
// A drive that is slow but answering is never declared: every call that returns, and every part
// of an answer that a long call reports (answered()), counts as the drive answering. A running
// scan's own walk is not judged at all (its silence counts only once the scan was given up), so
// the rule never cuts a scan short.
//
// Safe from any thread.
class DriveHealth : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DriveHealth)

public:
    static constexpr std::chrono::milliseconds silenceLimit{3000};

    [[nodiscard]] static DriveHealth* instance();

    // The drive that holds an absolute host path: the mount point of the mount that holds it,
    // from the host's mount table (reading it asks no drive). "/" when nothing else does.
    [[nodiscard]] static QByteArray driveOf(const QByteArray& hostPath);

    // False while the drive counts as not answering.
    [[nodiscard]] static bool isAnswering(const QByteArray& drive);

    // A call on a drive, registered while this lives. Its end counts as an answer of the drive.
    class Call {
    public:
        // `judged`: whether the call's silence counts; a running scan's walk starts unjudged.
        explicit Call(const QByteArray& drive, bool judged = true);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

        // Part of the answer has come (a walk's progress): the drive answers.
        void answered();
        // From now on the call's silence counts. Safe from any thread.
        void judge();

        // The call made last on this thread and still in progress, or nullptr: work deep
        // inside a call (a save's pieces) tells its progress through it.
        [[nodiscard]] static Call* onThisThread();

        struct State;

    private:
        std::shared_ptr<State> m_state;
        Call* m_outer = nullptr;
    };

signals:
    // A drive that counted as not answering has answered again. Emitted on the thread of the
    // call that answered: receivers on other threads get it queued.
    void answeringAgain(const QByteArray& drive);

private:
    DriveHealth() = default;
};
