#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "core/file.h"
#include "core/list.h"
#include "core/log.h"
#include "core/proc.h"
#include "core/util.h"

namespace {

// A process directory's pid, or 0 for any other entry.
pid_t PidOfEntry(const char *szName) {
    errno = 0;
    char *end = nullptr;
    long value = std::strtol(szName, &end, 10);
    if (errno == ERANGE || errno == EINVAL || end == szName || *end != '\0') return 0;
    if (value <= 0 || value > 0x7FFFFFFFL) return 0;
    return static_cast<pid_t>(value);
}

}  // namespace

int BLIBCProcPs(const char *szName, pid_t *pids, int capacity) {
    if (!szName || (pids && capacity <= 0)) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        BLOG_ERR("Bad parameters");
        return -1;
    }
    SzList *list = BLIBCSzListAlloc(256);
    if (!list) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        BLOG_ERR("Fail to allocate list");
        return -1;
    }
    bren::ScopeExit freeList([&] { BLIBCSzListFree(list); });
    if (BLIBCFileEnumDir("/proc", nullptr, &list, BLIBC_FILE_ENUM_DIR) < 0) {
        BLOG_ERR("Fail to enum /proc");
        return -1;
    }
    // On the host, processes of docker containers are not ours to count;
    // inside a container every process that /proc shows is.
    const bool skipContainers = BLIBCProcNotInDocker(1) == 1;
    int count = 0;
    for (int i = 0; i < list->nItem; ++i) {
        const char *entry = BLIBCSzListGet(list, i);
        if (!entry) continue;
        pid_t pid = PidOfEntry(entry);
        if (pid == 0) continue;
        if (!BLIBCProcNameMatch(pid, szName)) continue;
        if (skipContainers && BLIBCProcNotInDocker(pid) == 0) continue;
        if (!pids) return 1;
        pids[count++] = pid;
        if (count >= capacity) break;
    }
    return count;
}

namespace {

constexpr size_t kLineSize = 256;

// Reads the start of a /proc file as one line: NUL separators become blanks
// and the buffer always ends with a NUL.  false with the last error set.
bool ReadProcLine(const char *szPath, char (&buf)[kLineSize]) {
    std::memset(buf, 0, sizeof(buf));
    bren::UniqueFd fd(open(szPath, O_RDONLY | O_CLOEXEC));
    if (!fd) {
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return false;
    }
    ssize_t n = read(fd.get(), buf, sizeof(buf));
    if (n < 0) {
        BLIBC_SET_ERR(BLIBC_ERR_READ);
        return false;
    }
    buf[sizeof(buf) - 1] = '\0';
    for (ssize_t i = 0; i + 1 < n; ++i) {
        if (buf[i] == '\0') buf[i] = ' ';
    }
    return true;
}

}  // namespace

int BLIBCProcNameMatch(pid_t pid, const char *szName) {
    if (!szName) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    char path[64];
    char line[kLineSize];
    std::snprintf(path, sizeof(path), "/proc/%u/cmdline", static_cast<unsigned int>(pid));
    if (!ReadProcLine(path, line)) return 0;
    if (std::strstr(line, szName)) return 1;
    // Kernel threads have an empty command line; their stat line names them.
    std::snprintf(path, sizeof(path), "/proc/%u/stat", static_cast<unsigned int>(pid));
    if (!ReadProcLine(path, line)) return 0;
    return std::strstr(line, szName) ? 1 : 0;
}

int BLIBCProcNotInDocker(pid_t pid) {
    char path[24];
    std::snprintf(path, sizeof(path), "/proc/%d/cgroup", static_cast<int>(pid));
    bren::UniqueFile fp(std::fopen(path, "re"));
    if (!fp) return 0;
    char *line = nullptr;
    size_t cap = 0;
    ssize_t n = getline(&line, &cap, fp.get());
    int result = n > 0 && !std::strstr(line, "docker") ? 1 : 0;
    std::free(line);
    return result;
}
