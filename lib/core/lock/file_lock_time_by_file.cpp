#include <fcntl.h>
#include <sys/file.h>

#include "core/error.h"
#include "core/lock.h"
#include "core/util.h"
#include "lock/lock_internal.h"

int BLIBCFileLockTimeByFile(const char *szPath, int exclusive, int timeout, int *pFd) {
    if (!szPath || !pFd) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    // Callers keep these files in /tmp and /run: a planted symlink or FIFO
    // is refused, never followed or waited on.
    *pFd = bren::OpenRegularNoFollow(szPath, O_RDWR | O_CREAT, 0644);
    if (*pFd < 0) {
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return 0;
    }
    int operation = exclusive ? (LOCK_EX | LOCK_NB) : (LOCK_SH | LOCK_NB);
    bren::lock::RetryBudget budget(timeout < -1 ? 0 : timeout);
    do {
        if (flock(*pFd, operation) == 0) return 1;
    } while (budget.WaitForNext());
    BLIBC_SET_ERR(BLIBC_ERR_LOCK);
    return 0;
}
