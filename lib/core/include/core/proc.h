// Running programs (by absolute path, an argument list and no shell), forking
// with a prepared child, pipes to children, and small process utilities on
// pid files and /proc.
#pragma once

#include <sys/types.h>

#include <cstdio>

// Fork flags word: each bit asks for one preparation of the child.
enum : unsigned int {
    PROC_FORK_STDIO_NULL = 0x01,     // stdin, stdout, stderr on /dev/null
    PROC_FORK_CLOSE_LOCKS = 0x02,    // the library's lock files closed
    PROC_FORK_CLOSE_FDS = 0x04,      // lock files and every descriptor from 3 closed
    PROC_FORK_PATH_ONLY_ENV = 0x08,  // environment reduced to PATH
    PROC_FORK_CHDIR_ROOT = 0x10,     // working directory "/"
    PROC_FORK_SETSID = 0x20,         // leader of a new session
    PROC_FORK_DETACH = 0x40,         // forked once more; nobody waits for it
    PROC_FORK_NICE_ZERO = 0x80,      // nice value 0
    PROC_EXEC_OWNER_CREDENTIALS = 0x100,  // BLIBCExecl only: run as the file's owner
};
// The default word: everything but closing all descriptors, detaching and
// the owner's credentials.
constexpr unsigned int PROC_FORK_DEFAULT = 0xBB;

// Runs szPath with the arguments up to a null pointer and waits for it: the
// exit status 0..255 (255: the program did not start); 0 when the child no
// longer exists at the wait; -1 with last error 0x2A00 when the fork or the
// wait failed or the child was killed by a signal.
int BLIBCExecl(const char *szPath, unsigned int flags, ...);
// BLIBCExecl with the default flags and up to four arguments; unused ones
// are null pointers.
int BLIBCExec(const char *szPath, const char *a1, const char *a2, const char *a3, const char *a4);
// argv[0] is the name the program sees.  With wait set: the exit status, or
// -1 when the fork or the wait failed (ECHILD included) or the child was
// killed.  Without: started detached, 0, or -1 when it did not start.
int BLIBCExecv(const char *szPath, char *const argv[], int wait);

// 0 in the child, the child's pid in the parent (1 or -1 with
// PROC_FORK_DETACH), -1 with last error 0x9700 when fork fails.
pid_t BLIBCProcForkEx(unsigned int flags);
// fork with the child's standard streams on /dev/null.
pid_t BLIBCProcFork(void);

// Mode letters: exactly one of r (read the child's output) and w (write its
// input); e keeps the caller's end close-on-exec; p runs the program as the
// executable's owner; with r, E sends the child's stderr instead of stdout
// into the pipe and B both.
FILE *BLIBCProcPopenEx(const char *szPath, const char *szMode, char *const argv[]);
FILE *BLIBCPopen(const char *szPath, const char *szMode, ...);
// The child's raw wait status (exit status << 8); 0 when the child no longer
// exists; -1 on failure.
int BLIBCPclose(FILE *fp);
// fgets retried up to three times while interrupted; errno is left as it
// was on entry.
char *BLIBCProcFgets(char *szBuf, int cbBuf, FILE *fp);

// The unsigned decimal number at the start of a pid file: -1 when the path is
// null or the file does not open, 0 when it holds no number in range.
int BLIBCFileGetUInt(const char *szPath);
// 1 when the process exists (also when it belongs to another user), else 0.
int BLIBCProcPidExists(pid_t pid);

// Processes by name (a substring of the command line or the stat line).
int BLIBCProcIsProcAlive(const char *szName);
// Stores up to capacity matching pids (1 at the first match when pids is
// null); processes in docker containers are skipped when the caller runs on
// the host.  -1 on failure.
int BLIBCProcPs(const char *szName, pid_t *pids, int capacity);
int BLIBCProcNameMatch(pid_t pid, const char *szName);
int BLIBCProcNotInDocker(pid_t pid);

// 0 when sig (0 tests existence) reached the process named by the pid file.
int BLIBCProcSignalByPidFile(const char *szPath, int sig);
int BLIBCProcAliveByPidFile(const char *szPath);

// read/write retried up to three times while interrupted; errno is left as
// it was on entry.
ssize_t BLIBCProcRead(int fd, void *pBuf, size_t cbBuf);
ssize_t BLIBCProcWrite(int fd, const void *pBuf, size_t cbBuf);
