#include "proc/proc_internal.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <new>

#include "core/error.h"
#include "core/log.h"

namespace bren::proc {

ChildStream *g_childStreams = nullptr;

namespace {

std::atomic<int> g_childListLock{0};

// A child forked while another thread held the list lock must not inherit
// it held.
void ChildListChildHandler() { g_childListLock.store(0); }

struct ForkHandlerRegistration {
    ForkHandlerRegistration() {
        int rc = pthread_atfork(nullptr, nullptr, ChildListChildHandler);
        if (rc != 0) {
            errno = rc;
            BLOG_ERR("Failed to register fork handler (%m)");
        }
    }
};
ForkHandlerRegistration g_forkHandlerRegistration;

}  // namespace

void ChildListLock() {
    for (;;) {
        for (int tries = 0; tries < 0x10000; ++tries) {
            if (g_childListLock.exchange(1) == 0) return;
        }
        sched_yield();
    }
}

void ChildListUnlock() { g_childListLock.store(0); }

NoCldWaitSuspend::NoCldWaitSuspend() {
    struct sigaction sa;
    if (sigaction(SIGCHLD, nullptr, &sa) != 0 || !(sa.sa_flags & SA_NOCLDWAIT)) return;
    sa.sa_flags &= ~SA_NOCLDWAIT;
    removed_ = sigaction(SIGCHLD, &sa, nullptr) == 0;
}

NoCldWaitSuspend::~NoCldWaitSuspend() {
    if (!removed_) return;
    int saved = errno;
    struct sigaction sa;
    if (sigaction(SIGCHLD, nullptr, &sa) == 0) {
        sa.sa_flags |= SA_NOCLDWAIT;
        sigaction(SIGCHLD, &sa, nullptr);
    }
    errno = saved;
}

pid_t WaitChild(pid_t pid, int *status) {
    pid_t rc;
    do {
        rc = waitpid(pid, status, 0);
    } while (rc < 0 && errno == EINTR);
    return rc;
}

void StdioToDevNull() {
    int fd = open("/dev/null", O_RDWR);
    if (fd < 0) return;
    dup2(fd, STDIN_FILENO);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    if (fd > STDERR_FILENO) close(fd);
}

std::vector<char *> BuildArgv(const char *szPath, va_list ap) {
    try {
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(szPath));
        while (const char *arg = va_arg(ap, const char *)) argv.push_back(const_cast<char *>(arg));
        argv.push_back(nullptr);
        return argv;
    } catch (const std::bad_alloc &) {
        return {};
    }
}

}  // namespace bren::proc
