#include <fcntl.h>
#include <unistd.h>

#include "core/error.h"
#include "core/file.h"
#include "core/log.h"

// Marker files live in world-writable /tmp, where a symlink or FIFO may be
// planted under the name: the name is never followed and never blocks, and
// an existing file is not truncated (existence is the marker's whole
// content).
int BLIBCFileTouch(const char *szPath) {
    if (!szPath) {
        BLOG_ERR("Bad parameters");
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    if (BLIBCFileIsRegular(szPath)) return 0;
    const int fd = ::open(szPath, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        BLOG_ERR("file exist: %s, errno=%m", szPath);
        return -1;
    }
    ::close(fd);
    return 0;
}
