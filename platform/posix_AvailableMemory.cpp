#include "AvailableMemory.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

qint64 AvailableMemory::bytes() {
    // The kernel's own estimate where it gives one (Linux 3.14 on); else the free pages alone.
    if (std::FILE* info = std::fopen("/proc/meminfo", "re")) {
        char line[256];
        long long kilobytes = -1;
        while (std::fgets(line, sizeof line, info) != nullptr) {
            if (std::sscanf(line, "MemAvailable: %lld kB", &kilobytes) == 1)
                break;
        }
        std::fclose(info);
        if (kilobytes >= 0)
            return qint64(kilobytes) * 1024;
    }
    return qint64(::sysconf(_SC_AVPHYS_PAGES)) * qint64(::sysconf(_SC_PAGESIZE));
}
