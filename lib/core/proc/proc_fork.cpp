#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/error.h"
#include "core/lock.h"
#include "core/log.h"
#include "core/proc.h"
#include "proc/proc_internal.h"

extern char **environ;

namespace {

// The child keeps only the PATH entry.  Pointing environ at a static vector
// that holds the inherited "PATH=..." string allocates nothing, so the child
// stays safe to run between fork and exec.
void KeepOnlyPath() {
    static char *pathOnly[2];
    pathOnly[0] = nullptr;
    pathOnly[1] = nullptr;
    for (char **e = environ; e && *e; ++e) {
        if (std::strncmp(*e, "PATH=", 5) == 0) {
            pathOnly[0] = *e;
            break;
        }
    }
    environ = pathOnly;
}

void CloseDescriptorsFrom3() {
    long max = sysconf(_SC_OPEN_MAX);
    if (max <= 3) return;
    if (close_range(3, static_cast<unsigned int>(max - 1), 0) == 0) return;
    for (long fd = 3; fd < max; ++fd) close(static_cast<int>(fd));
}

// 1 when the intermediate child of a detached start exited with 0 (or was
// reaped already), -1 otherwise.
pid_t WaitIntermediate(pid_t pid) {
    int status = 0;
    if (bren::proc::WaitChild(pid, &status) < 0) return errno == ECHILD ? 1 : -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : -1;
}

void PrepareChild(unsigned int flags) {
    if (flags & PROC_FORK_NICE_ZERO) setpriority(PRIO_PROCESS, 0, 0);
    if (flags & PROC_FORK_PATH_ONLY_ENV) KeepOnlyPath();
    if (flags & (PROC_FORK_CLOSE_LOCKS | PROC_FORK_CLOSE_FDS)) BLIBCFileLockTableClose();
    if (flags & PROC_FORK_STDIO_NULL) bren::proc::StdioToDevNull();
    if (flags & PROC_FORK_CLOSE_FDS) CloseDescriptorsFrom3();
    if (flags & PROC_FORK_DETACH) {
        pid_t pid = fork();
        if (pid < 0) {
            int err = errno;
            BLOG_ERR("Failed to fork(). errno=[%d/%m]", err);
            _exit(255);
        }
        if (pid > 0) _exit(0);
        usleep(1);
    }
    if (flags & PROC_FORK_SETSID) setsid();
    if (flags & PROC_FORK_CHDIR_ROOT) (void)chdir("/");
}

}  // namespace

pid_t BLIBCProcForkEx(unsigned int flags) {
    // Buffered output would otherwise be written by both processes.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        BLIBC_SET_ERR(BLIBC_ERR_FORK);
        return -1;
    }
    if (pid > 0) return (flags & PROC_FORK_DETACH) ? WaitIntermediate(pid) : pid;
    PrepareChild(flags);
    return 0;
}
