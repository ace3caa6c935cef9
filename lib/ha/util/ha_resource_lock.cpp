#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/util.h"
#include "ha/ha.h"
#include "ha/ha_package.h"
#include "ha/util.h"
#include "util/util_internal.h"

namespace {

// "/tmp/ha/" lies in world-writable /tmp and root opens its lock files
// there: neither the folder nor the file is reached through a planted
// symlink, a FIFO never blocks the open, and only a regular file is used.
// Its content is never written, so it is not truncated either.
FILE *OpenLockFile(const char *path) {
    bren::UniqueFd dir(::open("/tmp/ha", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir) return nullptr;
    const char *name = std::strrchr(path, '/') + 1;
    bren::UniqueFd fd(::openat(dir.get(), name, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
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
    const int row = HALockTypeIndex(type);
    if (row < 0) {
        HA_LOG(ERROR, "ha_resource_lock", "Error file lock type : %d", type);
        if (*pHandle) std::fclose(*pHandle);
        *pHandle = nullptr;
        return -1;
    }
    if (::mkdir(HA_STATE_DIR, 0755) != 0 && errno != EEXIST) {
        HA_LOG(ERROR, "ha_resource_lock", "mkdir failed %s", std::strerror(errno));
    }
    const char *path = bren::ha::util::kLockRows[row].path;
    FILE *fp = OpenLockFile(path);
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
