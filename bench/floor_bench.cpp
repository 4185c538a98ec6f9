// The floors under a whole scan, measured on this machine against `find TREE > /dev/null`:
//   - the system calls of the walk alone (open, read the entries, close; nothing kept), on one
//     thread and on several;
//   - the bare first touch of as much fresh memory as the report's text would take, on one
//     thread: what holding the report as text would cost at the least.
// Usage: floor_bench TREE [THREADS]   (THREADS: default every processor)
#include "BenchSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct LinuxDirent {
    ino64_t inode;
    off64_t next;
    unsigned short length;
    unsigned char type;
    char name[];
};

struct Walked {
    std::uint64_t entries = 0;
    std::uint64_t pathBytes = 0;  // of every entry's path, with a line end: about find's output
};

// Reads one open folder to its end; calls folder(name) for each sub-folder.
template <typename Folder>
void readFolder(int fd, std::size_t pathLength, Walked& walked, Folder&& folder) {
    alignas(8) char buffer[65536];
    for (;;) {
        const long got = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (long at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const LinuxDirent*>(buffer + at);
            at += entry->length;
            if (std::strcmp(entry->name, ".") == 0 || std::strcmp(entry->name, "..") == 0)
                continue;
            ++walked.entries;
            walked.pathBytes += pathLength + 1 + std::strlen(entry->name) + 1;
            if (entry->type == DT_DIR)
                folder(entry->name);
        }
    }
}

void walkOneThread(int parent, const char* name, std::size_t pathLength, Walked& walked) {
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    std::vector<std::string> folders;
    readFolder(fd, pathLength, walked, [&](const char* child) { folders.emplace_back(child); });
    for (const std::string& child : folders)
        walkOneThread(fd, child.c_str(), pathLength + 1 + child.size(), walked);
    ::close(fd);
}

// Every thread takes folders (by path) from one shared stack and puts their sub-folders there.
Walked walkThreads(const std::string& root, int threads) {
    std::mutex lock;
    std::condition_variable wake;
    std::vector<std::string> stack{root};
    int busy = 0;
    std::vector<Walked> walked(static_cast<std::size_t>(threads));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (;;) {
                std::string path;
                {
                    std::unique_lock<std::mutex> guard(lock);
                    wake.wait(guard, [&] { return !stack.empty() || busy == 0; });
                    if (stack.empty())
                        return;
                    path = std::move(stack.back());
                    stack.pop_back();
                    ++busy;
                }
                std::vector<std::string> found;
                const int fd =
                    ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (fd >= 0) {
                    readFolder(fd, path.size(), walked[std::size_t(t)],
                               [&](const char* child) { found.push_back(path + '/' + child); });
                    ::close(fd);
                }
                std::lock_guard<std::mutex> guard(lock);
                for (std::string& child : found)
                    stack.push_back(std::move(child));
                --busy;
                wake.notify_all();
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    Walked total;
    for (const Walked& w : walked) {
        total.entries += w.entries;
        total.pathBytes += w.pathBytes;
    }
    return total;
}

double seconds(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e9;
}

void timeFirstTouch(std::uint64_t bytes, double findSeconds) {
    QElapsedTimer timer;
    timer.start();
    void* memory =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return;
    std::memset(memory, 0, bytes);
    const double touched = seconds(timer);
    ::munmap(memory, bytes);
    std::printf("%-44s %8.3f s  %5.2fx find  (%.2f ns a byte)\n",
                "first touch of as much memory, one thread", touched, touched / findSeconds,
                touched * 1e9 / bytes);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2 || !QFileInfo(args.at(1)).isDir()) {
        std::fprintf(stderr, "usage: floor_bench TREE [THREADS]\n");
        return 2;
    }
    const std::string root = QFileInfo(args.at(1)).absoluteFilePath().toStdString();
    const int threads =
        args.size() > 2 ? args.at(2).toInt() : int(std::thread::hardware_concurrency());

    BenchSupport::timeFind(QString::fromStdString(root));  // warms the caches
    const double find = BenchSupport::timeFind(QString::fromStdString(root));
    std::printf("tree: %s\n%-44s %8.3f s\n", root.c_str(), "find > /dev/null", find);

    QElapsedTimer timer;
    timer.start();
    Walked one;
    walkOneThread(AT_FDCWD, root.c_str(), root.size(), one);
    const double oneThread = seconds(timer);
    std::printf("%-44s %8.3f s  %5.2fx find  (%llu entries)\n",
                "system calls of the walk, one thread", oneThread, oneThread / find,
                static_cast<unsigned long long>(one.entries));
    for (const int n : {8, threads}) {
        timer.restart();
        const Walked many = walkThreads(root, n);
        const double taken = seconds(timer);
        char label[64];
        std::snprintf(label, sizeof label, "system calls of the walk, %d threads", n);
        std::printf("%-44s %8.3f s  %5.2fx find  (%llu entries)\n", label, taken, taken / find,
                    static_cast<unsigned long long>(many.entries));
    }
    // The report is about find's output with "C:" before each line and a short header.
    const std::uint64_t reportBytes = one.pathBytes + 2 * one.entries;
    timeFirstTouch(reportBytes, find);
    std::fflush(stdout);
    ::_exit(0);
}
