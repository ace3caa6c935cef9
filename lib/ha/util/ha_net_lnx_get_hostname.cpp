#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/error.h"
#include "core/lock.h"
#include "ha/util.h"

int HANetLnxGetHostname(char *szBuf) {
    if (!szBuf) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    // Shared: the name is not read while another part of the system
    // changes it.
    if (BLIBCFileLock(BLIBC_LOCK_HOST | BLIBC_LOCK_SH, 5) != 0) {
        BLIBC_SET_ERR(BLIBC_ERR_LOCK);
        return -1;
    }
    char name[HA_HOSTNAME_MAX] = {};
    errno = 0;
    const int r = ::gethostname(name, sizeof name);
    if (r != 0 || errno == ENAMETOOLONG) {
        BLIBC_SET_ERR(BLIBC_ERR_SYSCALL);
        BLIBCFileUnlock(BLIBC_LOCK_HOST);
        return -1;
    }
    name[sizeof name - 1] = '\0';
    name[std::strcspn(name, ".")] = '\0';
    BLIBCFileUnlock(BLIBC_LOCK_HOST);
    std::memcpy(szBuf, name, sizeof name);
    return name[0] ? 1 : 0;
}
