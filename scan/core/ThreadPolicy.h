#pragma once

#include <QThread>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

class ThreadStarter;

// How many helper threads the scan core runs beside the thread that asks, and how it starts them:
// the one place that decides it for the walk's read-ahead and the sizing and indexing of the
// report. The counts follow the processors this process may run on, as Qt
// counts them (affinity masks included).
class ThreadPolicy {
public:
    static constexpr int maxHelpers = 8;
    // Composers of a report streamed to a file: a few keep well ahead of its writing.
    static constexpr int maxComposers = 4;
    // Fewer nodes than this are not worth a thread of their own when the report is sized.
    static constexpr std::uint64_t nodesPerSizingPart = 16384;

    explicit ThreadPolicy(ThreadStarter& starter, int processors = QThread::idealThreadCount());
    virtual ~ThreadPolicy() = default;
    ThreadPolicy(const ThreadPolicy&) = delete;
    ThreadPolicy& operator=(const ThreadPolicy&) = delete;
    // The host's threads, counted for this machine.
    [[nodiscard]] static const ThreadPolicy& standard();

    // Fewer bytes than this are not worth a thread of their own when a text is searched.
    static constexpr std::int64_t bytesPerFindPart = std::int64_t(32) << 20;
    // Workers that read folders ahead of the walk: one per further processor, none on one.
    [[nodiscard]] virtual int readAheadWorkers() const;
    // Ranges the length of a report of `nodes` nodes is summed over at once, the calling
    // thread's included.
    [[nodiscard]] virtual int sizingParts(std::uint64_t nodes) const;
    // Ranges a search through `bytes` bytes of a text is split in, the calling thread's
    // included.
    [[nodiscard]] virtual int findParts(std::int64_t bytes) const;
    // Workers that compose the report's pieces for a file written from the tree.
    [[nodiscard]] virtual int composers() const;

    // Starts up to `count` helpers named `name`, helper i running work(i); fewer, or none, when
    // the host has no thread (or no memory) to give. The threads started are returned for
    // joining.
    [[nodiscard]] std::vector<std::thread> startHelpers(
        const char* name, int count, const std::function<void(int helper)>& work) const;
    // Runs work(part) for each of `parts` parts, on helpers named `name` and on this thread for
    // what no helper took, and returns when all are done. The first failure of a part (in the
    // order of the parts) is thrown then.
    void runParts(const char* name, int parts, const std::function<void(int part)>& work) const;
    // What starts the helpers, and the threads the core cannot do without (the walk's own).
    [[nodiscard]] ThreadStarter& starter() const { return *m_starter; }

protected:
    [[nodiscard]] int processors() const { return m_processors; }

private:
    ThreadStarter* m_starter;
    int m_processors;
};
