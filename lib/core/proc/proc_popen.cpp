#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <new>
#include <vector>

#include "core/cred.h"
#include "core/error.h"
#include "core/log.h"
#include "core/proc.h"
#include "proc/proc_internal.h"

using bren::proc::ChildStream;

namespace {

struct PopenMode {
    bool read = false;
    bool write = false;
    bool keepCloexec = false;  // e
    bool ownerCreds = false;   // p
    bool stderrOnly = false;   // E
    bool both = false;         // B
};

bool ParseMode(const char *szMode, PopenMode *mode) {
    for (const char *c = szMode; *c; ++c) {
        switch (*c) {
        case 'r': mode->read = true; break;
        case 'w': mode->write = true; break;
        case 'e': mode->keepCloexec = true; break;
        case 'p': mode->ownerCreds = true; break;
        case 'E': mode->stderrOnly = true; break;
        case 'B': mode->both = true; break;
        default: return false;
        }
    }
    return mode->read != mode->write;
}

// Puts the pipe end on the wanted descriptor; one that already has that
// number only loses its close-on-exec flag.
void PipeEndTo(int fd, int target) {
    if (fd != target) {
        dup2(fd, target);
    } else if (fcntl(fd, F_SETFD, 0) != 0) {
        BLOG_ERR("fcntl failed, %m");
    }
}

[[noreturn]] void RunChild(const char *szPath, char *const argv[], const PopenMode &mode, int childEnd) {
    bool outInPipe = false;
    bool errInPipe = false;
    if (mode.read) {
        outInPipe = !mode.stderrOnly || mode.both;
        errInPipe = mode.stderrOnly || mode.both;
        if (outInPipe) PipeEndTo(childEnd, STDOUT_FILENO);
        if (errInPipe) PipeEndTo(childEnd, STDERR_FILENO);
    } else {
        PipeEndTo(childEnd, STDIN_FILENO);
    }
    int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        if (mode.write) {
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        } else {
            dup2(devNull, STDIN_FILENO);
            if (!outInPipe) dup2(devNull, STDOUT_FILENO);
            if (!errInPipe) dup2(devNull, STDERR_FILENO);
        }
        if (devNull > STDERR_FILENO) close(devNull);
    }
    // The new child holds no pipe of an earlier one.
    for (ChildStream *cs = bren::proc::g_childStreams; cs; cs = cs->next) {
        int fd = fileno(cs->stream);
        if (fd > STDERR_FILENO) close(fd);
    }
    if (mode.ownerCreds && !SetCredentialsByExecutable(szPath, true)) _exit(127);
    execv(szPath, argv);
    _exit(127);
}

}  // namespace

FILE *BLIBCProcPopenEx(const char *szPath, const char *szMode, char *const argv[]) {
    if (!szPath || !szMode || !argv) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return nullptr;
    }
    PopenMode mode;
    if (!ParseMode(szMode, &mode)) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return nullptr;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        BLIBC_SET_ERR(BLIBC_ERR_SYSCALL);
        return nullptr;
    }
    int callerEnd = mode.read ? fds[0] : fds[1];
    int childEnd = mode.read ? fds[1] : fds[0];
    ChildStream *record = new (std::nothrow) ChildStream{nullptr, -1, nullptr};
    if (!record) {
        close(fds[0]);
        close(fds[1]);
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return nullptr;
    }

    // Forking under the lock keeps the list the child walks unchanged.
    bren::proc::ChildListLock();
    pid_t pid = fork();
    if (pid == 0) RunChild(szPath, argv, mode, childEnd);
    record->pid = pid;
    bren::proc::ChildListUnlock();

    close(childEnd);
    if (pid < 0) {
        BLIBC_SET_ERR(BLIBC_ERR_FORK);
        close(callerEnd);
        delete record;
        return nullptr;
    }
    if (!mode.keepCloexec && fcntl(callerEnd, F_SETFD, 0) != 0) BLOG_ERR("fcntl failed, %m");
    record->stream = fdopen(callerEnd, mode.read ? "r" : "w");
    if (!record->stream) {
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        close(callerEnd);
        delete record;
        return nullptr;
    }
    bren::proc::ChildListLock();
    record->next = bren::proc::g_childStreams;
    bren::proc::g_childStreams = record;
    bren::proc::ChildListUnlock();
    return record->stream;
}

FILE *BLIBCPopen(const char *szPath, const char *szMode, ...) {
    va_list ap;
    va_start(ap, szMode);
    std::vector<char *> argv = bren::proc::BuildArgv(szPath, ap);
    va_end(ap);
    if (argv.empty()) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return nullptr;
    }
    return BLIBCProcPopenEx(szPath, szMode, argv.data());
}

using bren::proc::ChildStream;

int BLIBCPclose(FILE *fp) {
    if (!fp) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    pid_t pid = -1;
    bren::proc::ChildListLock();
    for (ChildStream **link = &bren::proc::g_childStreams; *link; link = &(*link)->next) {
        ChildStream *cs = *link;
        if (cs->stream != fp) continue;
        fclose(cs->stream);
        *link = cs->next;
        pid = cs->pid;
        delete cs;
        break;
    }
    bren::proc::ChildListUnlock();
    if (pid < 0) {
        BLIBC_SET_ERR(BLIBC_ERR_CLOSE);
        return -1;
    }
    int status = 0;
    if (bren::proc::WaitChild(pid, &status) < 0 && errno != ECHILD) {
        BLIBC_SET_ERR(BLIBC_ERR_CLOSE);
        return -1;
    }
    return status;
}
