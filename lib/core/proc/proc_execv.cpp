#include <sys/wait.h>
#include <unistd.h>

#include "core/proc.h"
#include "proc/proc_internal.h"

int BLIBCExecv(const char *szPath, char *const argv[], int wait) {
    bren::proc::NoCldWaitSuspend noCldWait;
    pid_t pid = BLIBCProcForkEx(wait ? 0u : static_cast<unsigned int>(PROC_FORK_DETACH));
    if (pid == 0) {
        bren::proc::StdioToDevNull();
        execv(szPath, argv);
        _exit(255);
    }
    if (pid < 0) return -1;
    if (!wait) return 0;
    int status = 0;
    if (bren::proc::WaitChild(pid, &status) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
