/*
 * Gives the bytes available to unprivileged users on a path's file system; 0 also stands for
 * failure.
 */
#include <sys/statfs.h>

#include "core/fs.h"
#include "core/log.h"

uint64_t BRENFSGetFsAvailSize(const char *szPath) {
    if (!szPath) {
        syslog(LOG_ERR, "%s(%d)bad parameter", __FILE__, __LINE__);
        return 0;
    }
    struct statfs st;
    if (statfs(szPath, &st) != 0) return 0;
    return static_cast<uint64_t>(st.f_bsize) * static_cast<uint64_t>(st.f_bavail);
}
