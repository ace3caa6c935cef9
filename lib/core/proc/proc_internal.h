// Shared steps of running programs: the child-stream list, the SIGCHLD
// guard, waiting, and the child's standard streams.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace bren::proc {

// One stream opened by BLIBCProcPopenEx and not yet closed.
struct ChildStream {
    FILE *stream;
    pid_t pid;
    ChildStream *next;
};

// Process-wide, newest first, guarded by ChildListLock.
extern ChildStream *g_childStreams;
void ChildListLock();
void ChildListUnlock();

// While alive, a SIGCHLD disposition with SA_NOCLDWAIT is installed without
// it, so that the kernel does not reap the child before it is waited for;
// the flag is put back on destruction.
class NoCldWaitSuspend {
public:
    NoCldWaitSuspend();
    ~NoCldWaitSuspend();
    NoCldWaitSuspend(const NoCldWaitSuspend &) = delete;
    NoCldWaitSuspend &operator=(const NoCldWaitSuspend &) = delete;

private:
    bool removed_ = false;
};

// waitpid without options, repeated while interrupted.  -1 with errno.
pid_t WaitChild(pid_t pid, int *status);

// /dev/null on descriptors 0, 1 and 2; the streams stay when it does not
// open.  Async-signal-safe.
void StdioToDevNull();

// The execv vector: path, the arguments up to the null pointer, null.
// Empty when it cannot be allocated.
std::vector<char *> BuildArgv(const char *szPath, va_list ap);

// One read or write, tried up to three times while interrupted; the
// caller's errno is left as it was.
template <typename Io>
ssize_t RetryInterrupted(Io io) {
    int savedErrno = errno;
    ssize_t n = -1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        errno = 0;
        n = io();
        if (n != -1 || errno != EINTR) break;
    }
    errno = savedErrno;
    return n;
}

}  // namespace bren::proc
