#include <unistd.h>

#include "core/error.h"
#include "core/proc.h"
#include "proc/proc_internal.h"

ssize_t BLIBCProcRead(int fd, void *pBuf, size_t cbBuf) {
    if (!pBuf || cbBuf == 0 || fd < 0) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    return bren::proc::RetryInterrupted([&] { return read(fd, pBuf, cbBuf); });
}
