#include <cerrno>
#include <cstdlib>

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
