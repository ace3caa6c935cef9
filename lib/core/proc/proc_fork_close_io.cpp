#include <unistd.h>

#include <cstdio>

#include "core/error.h"
#include "core/log.h"
#include "core/proc.h"
#include "proc/proc_internal.h"

pid_t BLIBCProcFork(void) {
    // Buffered output would otherwise be written by both processes.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        BLOG_ERR("fork error, errno=%m");
        BLIBC_SET_ERR(BLIBC_ERR_FORK);
        return -1;
    }
    if (pid == 0) bren::proc::StdioToDevNull();
    return pid;
}
