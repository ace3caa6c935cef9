#include <unistd.h>

#include <cerrno>

#include "core/error.h"
#include "core/proc.h"

ssize_t BLIBCProcWrite(int fd, const void *pBuf, size_t cbBuf) {
    if (!pBuf || cbBuf == 0 || fd < 0) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    int savedErrno = errno;
    ssize_t n = -1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        errno = 0;
        n = write(fd, pBuf, cbBuf);
        if (n != -1 || errno != EINTR) break;
    }
    errno = savedErrno;
    return n;
}
