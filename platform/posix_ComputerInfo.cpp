#include "ComputerInfo.h"

#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <limits>
#include <vector>

namespace {

std::atomic<const ComputerInfo::Names*> namesInUse{nullptr};

const ComputerInfo::Names& names() {
    const ComputerInfo::Names* given = namesInUse.load(std::memory_order_acquire);
    return given ? *given : ComputerInfo::Names::host();
}

}  // namespace

namespace ComputerInfo {

std::optional<QByteArray> Names::computerName() const {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name) != 0)
        return std::nullopt;
    name[HOST_NAME_MAX] = '\0';  // POSIX leaves a truncated name unterminated
    return QByteArray(name);
}

std::optional<QByteArray> Names::userName() const {
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? size_t(suggested) : 4096);
    passwd entry{};
    passwd* found = nullptr;
    for (;;) {
        const int error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr || found->pw_name == nullptr)
            return std::nullopt;
        return QByteArray(found->pw_name);
    }
}

const Names& Names::host() {
    static const Names names;
    return names;
}

void useNames(const Names* names) {
    namesInUse.store(names, std::memory_order_release);
}

bool runsAsAdministrator() {
    return ::geteuid() == 0;
}

std::optional<qint64> addressSpaceLimit() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return qint64(std::min<rlim_t>(limit.rlim_cur, rlim_t(std::numeric_limits<qint64>::max())));
}

std::optional<QByteArray> computerName() {
    return names().computerName();
}

std::optional<QByteArray> userName() {
    return names().userName();
}

}  // namespace ComputerInfo
