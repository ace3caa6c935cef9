#include <sys/file.h>
#include <unistd.h>

#include "core/error.h"
#include "core/lock.h"

int BLIBCFileUnlockByFile(int fd) {
    if (fd < 0) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    if (flock(fd, LOCK_UN) != 0) {
        BLIBC_SET_ERR(BLIBC_ERR_UNLOCK);
        return 0;
    }
    if (close(fd) != 0) {
        BLIBC_SET_ERR(BLIBC_ERR_CLOSE);
        return 0;
    }
    return 1;
}
