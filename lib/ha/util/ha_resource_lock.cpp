#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/util.h"
#include "ha/ha.h"
#include "ha/internal.h"
#include "ha/util.h"
#include "util/util_internal.h"

namespace {

// The lock files lie in the HA state folder below world-writable /tmp: the
// folder is root's own, the file is never reached through a planted
// symlink, a FIFO never blocks the open, and only a regular file is used.
// Its content is never written, so it is not truncated either.
FILE *OpenLockFile(int dir, const char *path) {
    const char *name = std::strrchr(path, '/') + 1;
    bren::UniqueFd fd(::openat(dir, name, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!fd) return nullptr;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return nullptr;
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return nullptr;
    }
    FILE *fp = ::fdopen(fd.get(), "r+");
    if (fp) fd.release();
    return fp;
}

}  // namespace

int HAResourceLock(FILE **pHandle, int type, int retries) {
    if (!pHandle) {
        HA_LOG(ERROR, "ha_resource_lock", "Error parameter");
        return -1;
    }
    // A stream the handle still holds keeps its lock until it is closed.
    if (*pHandle) {
        std::fclose(*pHandle);
        *pHandle = nullptr;
    }
    const int row = HALockTypeIndex(type);
    if (row < 0) {
        HA_LOG(ERROR, "ha_resource_lock", "Error file lock type : %d", type);
        return -1;
    }
    int mkdirErrno = 0;
    bren::UniqueFd dir(bren::ha::StateDirOpen(&mkdirErrno));
    const int openErrno = errno;
    if (mkdirErrno) HA_LOG(ERROR, "ha_resource_lock", "mkdir failed %s", std::strerror(mkdirErrno));
    const char *path = bren::ha::util::kLockRows[row].path;
    errno = openErrno;
    FILE *fp = dir ? OpenLockFile(dir.get(), path) : nullptr;
    if (!fp) {
        HA_LOG(ERROR, "ha_resource_lock", "failed to fopen %s, errno=%m", path);
        return -1;
    }
    *pHandle = fp;
    for (int failed = 0;; ++failed) {
        if (::flock(fileno(fp), LOCK_EX | LOCK_NB) == 0) return 0;
        if (failed == retries) break;
        ::sleep(1);
    }
    std::fclose(fp);
    *pHandle = nullptr;
    return -1;
}
