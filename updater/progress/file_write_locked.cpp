#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/util.h"
#include "progress/progress.h"

int FileWriteLocked(const char *szPath, const char *szText, int fRetry) {
    // The file lives in world-writable /tmp: a planted symlink, FIFO or
    // device must not make root write somewhere else or hang.
    FILE *fp = bren::FopenRegularNoFollow(szPath, "r+");
    if (!fp && errno == ENOENT) fp = bren::FopenRegularNoFollow(szPath, "w");
    if (!fp) return -1;
    bren::UniqueFile file(fp);

    int fd = fileno(fp);
    bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    for (int retry = 0; !locked && fRetry && retry < 20; ++retry) {
        locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (!locked) ::usleep(337);
    }
    if (!locked) return -2;

    // The record must be in the file before the lock is let go, or the
    // reader could see half of it.
    int result = 0;
    if (std::fputs(szText, fp) == EOF || std::fflush(fp) != 0) result = -3;
    ::flock(fd, LOCK_UN);
    if (!bren::FcloseChecked(file.release()) && result == 0) result = -3;
    return result;
}
