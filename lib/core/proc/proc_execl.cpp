#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <vector>

#include "core/cred.h"
#include "core/error.h"
#include "core/proc.h"
#include "proc/proc_internal.h"

namespace {

// The child's exit status when the program did not start.
constexpr int kNotStarted = 255;

[[noreturn]] void RunChild(const char *szPath, unsigned int flags, std::vector<char *> &argv) {
    if (argv.empty()) _exit(kNotStarted);
    if ((flags & PROC_EXEC_OWNER_CREDENTIALS) && !SetCredentialsByExecutable(szPath, true)) _exit(kNotStarted);
    execv(szPath, argv.data());
    _exit(kNotStarted);
}

}  // namespace

int BLIBCExecl(const char *szPath, unsigned int flags, ...) {
    // The vector is built before the fork so that the child only executes.
    va_list ap;
    va_start(ap, flags);
    std::vector<char *> argv = bren::proc::BuildArgv(szPath, ap);
    va_end(ap);

    int result;
    {
        bren::proc::NoCldWaitSuspend noCldWait;
        pid_t pid = BLIBCProcForkEx(flags);
        if (pid == 0) RunChild(szPath, flags, argv);
        if (pid < 0) {
            result = -1;
        } else if (flags & PROC_FORK_DETACH) {
            // Nobody waits for a detached program.
            result = 0;
        } else {
            int status = 0;
            if (bren::proc::WaitChild(pid, &status) < 0) {
                result = errno == ECHILD ? 0 : -1;
            } else {
                result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
    }
    if (result == -1) BLIBC_SET_ERR(BLIBC_ERR_CHILD);
    return result;
}
