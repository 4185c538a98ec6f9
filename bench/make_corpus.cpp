// Makes a test corpus for the benchmarks: a folder tree of exactly ENTRIES folders and files
// below DIR, shaped like a real drive and the same on every run with the same ENTRIES and SEED.
// Usage: make_corpus DIR ENTRIES [SEED]
//   DIR must not exist yet. The files are empty: the scan reads names, not contents.
//
// Shape: folders nest up to 7 deep, so entries lie up to 8 levels below DIR, most of them at the
// deepest levels; a folder mostly holds a few sub-folders and a few files, and one in six of
// the big sub-trees' tops holds 1000 to 5000 files. Names are 5 to 40 characters with spaces, about
// 2 % beyond ASCII, a few not valid UTF-8 (CorpusNames). Every folder's contents follow from its
// seed and its share of the entries alone, so sub-trees are made on several threads in any order.
#include "CorpusNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {

constexpr int deepestFolder = 7;          // folders at this depth hold files only
constexpr std::uint64_t ownTask = 20000;  // sub-trees at least this big go to the task queue
constexpr int threads = 8;

struct Totals {
    std::atomic<std::uint64_t> folders{0};
    std::atomic<std::uint64_t> files{0};
    std::atomic<std::uint64_t> bigFolders{0};
    std::atomic<std::uint64_t> largestFolder{0};
    std::atomic<std::uint64_t> atDepth[deepestFolder + 2]{};
    std::mutex tallyLock;
    CorpusNames::Tally tally;
};

struct Task {
    std::string path;
    std::uint64_t budget;  // entries to make below the folder
    int depth;             // of the folder; DIR is 0
    std::uint64_t seed;
};

class Maker {
public:
    Maker(std::uint64_t entries, Totals& totals) : m_totals(totals) {
        // The sub-folders' shares shrink by the same factor each level, so that the deepest
        // folders get about a dozen entries each.
        const double shrink = std::pow(std::max(2.0, double(entries) / 12.0), 1.0 / deepestFolder);
        double target = double(entries);
        for (int depth = 0; depth <= deepestFolder; ++depth) {
            m_targetShare[depth] = std::max(1.0, target);
            target /= shrink;
        }
    }

    void run(Task root) {
        push(std::move(root));
        std::vector<std::thread> workers;
        for (int i = 0; i < threads; ++i)
            workers.emplace_back([this] { work(); });
        for (std::thread& worker : workers)
            worker.join();
    }
    [[nodiscard]] bool failed() const { return m_failed.load(); }

private:
    void push(Task task) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_tasks.push_back(std::move(task));
        m_wake.notify_one();
    }

    void work() {
        CorpusNames::Tally tally;
        for (;;) {
            Task task;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                m_wake.wait(lock, [this] { return !m_tasks.empty() || m_busy == 0; });
                if (m_tasks.empty())
                    break;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
                ++m_busy;
            }
            const int fd = ::open(task.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0) {
                fail(task.path, "open");
            } else {
                fill(fd, task, tally);
                ::close(fd);
            }
            std::lock_guard<std::mutex> lock(m_lock);
            if (--m_busy == 0 && m_tasks.empty())
                m_wake.notify_all();
        }
        std::lock_guard<std::mutex> lock(m_totals.tallyLock);
        m_totals.tally.nonAscii += tally.nonAscii;
        m_totals.tally.invalidUtf8 += tally.invalidUtf8;
        m_totals.tally.backslash += tally.backslash;
        m_totals.tally.bytes += tally.bytes;
    }

    void fail(const std::string& path, const char* what) {
        if (!m_failed.exchange(true))
            std::fprintf(stderr, "%s %s: %s\n", what, path.c_str(), std::strerror(errno));
    }

    // Splits `rest` entries among `count` sub-folders with uneven random weights; the shares
    // add up to `rest` exactly.
    static std::vector<std::uint64_t> split(CorpusRandom& random, std::uint64_t rest,
                                            std::uint64_t count) {
        std::vector<double> weights(count);
        double sum = 0;
        for (double& weight : weights) {
            weight = -std::log(1.0 - random.unit()) + 0.05;
            sum += weight;
        }
        std::vector<std::uint64_t> shares(count);
        std::uint64_t given = 0;
        for (std::uint64_t i = 0; i < count; ++i) {
            shares[i] = std::uint64_t(double(rest) * weights[i] / sum);
            given += shares[i];
        }
        for (std::uint64_t i = 0; given < rest; i = (i + 1) % count, ++given)
            ++shares[i];
        return shares;
    }

    // Makes the folder's own files and sub-folders, then everything below the sub-folders
    // (small ones here, big ones as tasks of their own).
    void fill(int fd, const Task& task, CorpusNames::Tally& tally) {
        CorpusRandom random(task.seed);
        std::uint64_t files = task.budget;
        if (task.depth < deepestFolder && task.budget > random.between(0, 24)) {
            if (task.depth > 0 && task.budget > 2000 && random.chance(1.0 / 6)) {
                files = std::min(task.budget / 2, random.between(1000, 5000));
                m_totals.bigFolders++;
            } else {
                files = std::min(task.budget, random.between(0, 8));
            }
        }
        const std::uint64_t rest = task.budget - files;
        std::uint64_t folders = 0;
        if (rest > 0) {
            const double wanted = double(rest) / (m_targetShare[task.depth + 1] + 1.0);
            folders = std::uint64_t(std::llround(wanted * (0.5 + random.unit())));
            folders = std::clamp<std::uint64_t>(folders, 1, rest);
        }
        const std::vector<std::uint64_t> shares =
            folders > 0 ? split(random, rest - folders, folders) : std::vector<std::uint64_t>();

        std::unordered_set<std::string> taken;
        const auto unique = [&taken](std::string name) {
            if (!taken.insert(name).second) {
                for (int n = 2;; ++n) {
                    std::string other = name + " (" + std::to_string(n) + ")";
                    if (taken.insert(other).second)
                        return other;
                }
            }
            return name;
        };
        std::vector<std::string> folderNames;
        for (std::uint64_t i = 0; i < folders; ++i)
            folderNames.push_back(unique(CorpusNames::folderName(random, tally)));
        for (std::uint64_t i = 0; i < files; ++i) {
            const std::string name = unique(CorpusNames::fileName(random, tally));
            if (::mknodat(fd, name.c_str(), S_IFREG | 0644, 0) != 0)
                return fail(task.path + "/" + name, "mknod");
        }
        m_totals.files += files;
        m_totals.folders += folders;
        m_totals.atDepth[task.depth + 1] += files + folders;
        std::uint64_t largest = m_totals.largestFolder.load();
        while (files + folders > largest &&
               !m_totals.largestFolder.compare_exchange_weak(largest, files + folders)) {
        }

        for (std::uint64_t i = 0; i < folders; ++i) {
            const std::string& name = folderNames[i];
            if (::mkdirat(fd, name.c_str(), 0755) != 0)
                return fail(task.path + "/" + name, "mkdir");
            Task child{task.path + "/" + name, shares[i], task.depth + 1, childSeed(task.seed, i)};
            if (child.budget >= ownTask) {
                push(std::move(child));
                continue;
            }
            if (child.budget == 0)
                continue;
            const int childFd = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (childFd < 0)
                return fail(child.path, "open");
            fill(childFd, child, tally);
            ::close(childFd);
        }
    }

    Totals& m_totals;
    double m_targetShare[deepestFolder + 2]{};
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
    int m_busy = 0;
    std::atomic<bool> m_failed{false};
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s DIR ENTRIES [SEED]\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    char* end = nullptr;
    const std::uint64_t entries = std::strtoull(argv[2], &end, 10);
    if (*end != '\0' || entries == 0) {
        std::fprintf(stderr, "ENTRIES must be a positive number\n");
        return 2;
    }
    const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 8;
    if (::mkdir(root.c_str(), 0755) != 0) {
        std::fprintf(stderr, "cannot make %s: %s\n", root.c_str(), std::strerror(errno));
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    Totals totals;
    Maker maker(entries, totals);
    maker.run(Task{root, entries, 0, seed});
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (maker.failed())
        return 1;

    const std::uint64_t made = totals.folders + totals.files;
    std::printf("made %llu entries (%llu folders, %llu files) in %s in %.1f s\n",
                static_cast<unsigned long long>(made),
                static_cast<unsigned long long>(totals.folders.load()),
                static_cast<unsigned long long>(totals.files.load()), root.c_str(), seconds);
    std::printf("entries by depth:");
    for (int depth = 1; depth <= deepestFolder + 1; ++depth)
        std::printf(" %d:%llu", depth, static_cast<unsigned long long>(totals.atDepth[depth]));
    std::printf("\nlargest folder: %llu entries; folders of 1000+ files: %llu\n",
                static_cast<unsigned long long>(totals.largestFolder.load()),
                static_cast<unsigned long long>(totals.bigFolders.load()));
    std::printf(
        "names: %.1f bytes on average, %llu beyond ASCII, %llu not valid UTF-8, "
        "%llu with a backslash\n",
        double(totals.tally.bytes) / double(made ? made : 1),
        static_cast<unsigned long long>(totals.tally.nonAscii),
        static_cast<unsigned long long>(totals.tally.invalidUtf8),
        static_cast<unsigned long long>(totals.tally.backslash));
    return made == entries ? 0 : 1;
}
