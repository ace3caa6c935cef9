#include "core/util.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace bren {

int OpenRegularNoFollow(const char *path, int flags, mode_t mode) {
    int fd = ::open(path, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        if (errno == ELOOP) errno = EINVAL;
        return -1;
    }
    struct stat st;
    bool statOk = ::fstat(fd, &st) == 0;
    if (!statOk || !S_ISREG(st.st_mode)) {
        int saved = statOk ? EINVAL : errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

FILE *FopenRegularNoFollow(const char *path, const char *mode) {
    int flags;
    bool plus = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
    case 'r': flags = plus ? O_RDWR : O_RDONLY; break;
    case 'w': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    case 'a': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: errno = EINVAL; return nullptr;
    }
    // Truncation waits until the file is known to be regular.
    bool trunc = flags & O_TRUNC;
    int fd = OpenRegularNoFollow(path, flags & ~O_TRUNC, 0644);
    if (fd < 0) return nullptr;
    return StreamFromFd(fd, mode, trunc);
}

FILE *StreamFromFd(int fd, const char *mode, bool trunc) {
    if (trunc && ::ftruncate(fd, 0) != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return nullptr;
    }
    FILE *fp = ::fdopen(fd, mode);
    if (!fp) {
        int saved = errno;
        ::close(fd);
        errno = saved;
    }
    return fp;
}

bool FcloseChecked(FILE *fp) {
    if (!fp) return false;
    bool ok = std::fflush(fp) == 0 && !std::ferror(fp);
    if (std::fclose(fp) != 0) ok = false;
    return ok;
}

bool WriteAll(int fd, const void *data, size_t len) {
    const char *p = static_cast<const char *>(data);
    while (len > 0) {
        ssize_t n = ::write(fd, p, len);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

int CreateFreshNoFollow(const char *path, int flags, mode_t mode) {
    if (::unlink(path) != 0 && errno != ENOENT) return -1;
    return OpenRegularNoFollow(path, flags | O_CREAT | O_EXCL, mode);
}

std::string ShellQuote(const char *sz) {
    std::string out = "'";
    for (const char *p = sz ? sz : ""; *p; ++p) {
        if (*p == '\'') out += "'\\''";
        else out += *p;
    }
    out += '\'';
    return out;
}

}  // namespace bren
