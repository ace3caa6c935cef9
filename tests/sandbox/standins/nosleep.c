/* LD_PRELOAD shim that turns every relative sleep into an instant return.
 * The requested duration is appended to the file named by BREN_SLEEP_LOG,
 * one line per call: "<function> <seconds>.<nanoseconds>", so a test can see
 * how long the program meant to wait without waiting for it.  Absolute
 * clock_nanosleep() deadlines are left to the kernel: the program computed
 * them from the clock and skipping them could reorder its timeline. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

static void note_sleep(const char *function, long long seconds, long nanoseconds)
{
    const char *path = getenv("BREN_SLEEP_LOG");
    if (path == NULL || *path == '\0') return;
    char line[96];
    int len = snprintf(line, sizeof line, "%s %lld.%09ld\n", function, seconds, nanoseconds);
    if (len <= 0 || (size_t)len >= sizeof line) return;
    int saved = errno;
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        fchmod(fd, 0666); /* the program may switch to another user later */
        /* One write per record keeps lines whole when children sleep in parallel. */
        ssize_t ignored = write(fd, line, (size_t)len);
        (void)ignored;
        close(fd);
    }
    errno = saved;
}

unsigned int sleep(unsigned int seconds)
{
    note_sleep("sleep", seconds, 0);
    return 0;
}

int usleep(useconds_t usec)
{
    note_sleep("usleep", usec / 1000000, (long)(usec % 1000000) * 1000);
    return 0;
}

int nanosleep(const struct timespec *req, struct timespec *rem)
{
    if (req == NULL || req->tv_nsec < 0 || req->tv_nsec >= 1000000000L) {
        errno = req == NULL ? EFAULT : EINVAL;
        return -1;
    }
    note_sleep("nanosleep", (long long)req->tv_sec, req->tv_nsec);
    if (rem != NULL) {
        rem->tv_sec = 0;
        rem->tv_nsec = 0;
    }
    return 0;
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec *req, struct timespec *rem)
{
    if (flags & TIMER_ABSTIME) {
        long r = syscall(SYS_clock_nanosleep, clock, flags, req, rem);
        return r == 0 ? 0 : errno;
    }
    if (req == NULL) return EFAULT;
    if (req->tv_nsec < 0 || req->tv_nsec >= 1000000000L) return EINVAL;
    note_sleep("clock_nanosleep", (long long)req->tv_sec, req->tv_nsec);
    if (rem != NULL) {
        rem->tv_sec = 0;
        rem->tv_nsec = 0;
    }
    return 0;
}
