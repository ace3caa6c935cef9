#include <signal.h>

#include "core/error.h"
#include "core/proc.h"

int BLIBCProcSignalByPidFile(const char *szPath, int sig) {
    if (!szPath || sig < 0) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    // 0 or less: no file, no number, or a value beyond the pid range.  A
    // negative pid would signal a whole process group.
    int pid = BLIBCFileGetUInt(szPath);
    if (pid <= 0) {
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return -1;
    }
    if (kill(pid, sig) != 0) {
        BLIBC_SET_ERR(BLIBC_ERR_SYSCALL);
        return -1;
    }
    return 0;
}
