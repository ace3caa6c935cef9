#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "core/log.h"
#include "core/proc.h"
#include "hook/hook.h"

int HookActionFork(int (*action)()) {
    if (!action) {
        BLOG_ERR("bad parameter");
        return -1;
    }
    const pid_t pid = BLIBCProcFork();
    if (pid < 0) {
        BLOG_ERR("fork failed");
        return -1;
    }
    if (pid == 0) {
        // No atexit handler and no inherited buffer may run twice.
        _exit(action());
    }
    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited < 0) {
        BLOG_ERR("failed to wait for hook action %d: %m", static_cast<int>(pid));
        return -1;
    }
    // An action that crashed did not succeed: its status byte would read 0.
    if (!WIFEXITED(status)) {
        BLOG_ERR("hook action ended by signal %d", WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        return -1;
    }
    return WEXITSTATUS(status);
}
