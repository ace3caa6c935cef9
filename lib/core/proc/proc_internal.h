// Shared steps of running programs: the child-stream list, the SIGCHLD
// guard, waiting, and the child's standard streams.
#pragma once

#include <signal.h>
#include <sys/types.h>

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

}  // namespace bren::proc
