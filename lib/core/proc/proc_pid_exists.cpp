#include <signal.h>

#include <cerrno>

#include "core/proc.h"

int BLIBCProcPidExists(pid_t pid) {
    // kill(0, 0) and kill(-1, 0) address process groups and always succeed.
    if (pid <= 0) return 0;
    if (kill(pid, 0) == 0) return 1;
    return errno == EPERM ? 1 : 0;
}
