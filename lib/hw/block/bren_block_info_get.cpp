#include <sys/stat.h>

#include <cstdio>

#include "core/error.h"
#include "core/file.h"
#include "core/log.h"
#include "hw/block.h"

namespace {

enum class Read { Found, Absent, Unreadable };

Read KeyRead(const char *szFile, const char *szKey, char *szValue, int cbValue) {
    const int r = BLIBCFileGetKeyValue(szFile, szKey, szValue, cbValue, 0);
    if (r > 0) return Read::Found;
    // A value too long for the caller is an answer from a readable file, not
    // a reason to look at an older copy.
    if (r == 0 || BLIBCErrGet() == BLIBC_ERR_BUFFER_SMALL) return Read::Absent;
    return Read::Unreadable;
}

// The snapshot and the removal ticket are root's: a folder that another
// user made first, that others may write to, or a link in its place may hold
// planted answers, so its files count as unreadable.
bool SnapshotFolderTrusted() {
    struct stat st;
    return ::lstat("/tmp/block", &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == 0 &&
           !(st.st_mode & (S_IWGRP | S_IWOTH));
}

Read FallbackRead(const char *szFile, const char *szKey, char *szValue, int cbValue) {
    return SnapshotFolderTrusted() ? KeyRead(szFile, szKey, szValue, cbValue) : Read::Unreadable;
}

}  // namespace

int BRENBlockInfoGet(const char *szKey, char *szValue, int cbValue, const char *szDevice) {
    if (!szKey || !szValue || !szDevice || cbValue < 1) {
        BLOG_ERR("Bad paramter");
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    char szDisk[16];
    if (BRENDiskPhysicalNameGet(szDevice, szDisk, sizeof szDisk) < 0) {
        BLOG_ERR("Failed to get phyical disk of device %s", szDevice);
        return -1;
    }
    char szSysfs[128];
    char szSnapshot[64];
    char szTicket[64];
    std::snprintf(szSysfs, sizeof szSysfs, BREN_BLOCK_INFO_SYSFS, szDisk);
    std::snprintf(szSnapshot, sizeof szSnapshot, BREN_BLOCK_INFO_SNAPSHOT, szDisk);
    std::snprintf(szTicket, sizeof szTicket, BREN_BLOCK_INFO_REMOVE, szDisk);

    Read r = KeyRead(szSysfs, szKey, szValue, cbValue);
    if (r == Read::Unreadable) {
        syslog(LOG_DEBUG, "%s:%d Failed to get %s from %s, try snapshot", __FILE__, __LINE__, szKey, szSysfs);
        r = FallbackRead(szSnapshot, szKey, szValue, cbValue);
    }
    if (r == Read::Unreadable) {
        syslog(LOG_DEBUG, "%s:%d Failed to get %s from snapshot %s, try remove ticket", __FILE__, __LINE__, szKey,
               szSnapshot);
        r = FallbackRead(szTicket, szKey, szValue, cbValue);
    }
    if (r == Read::Unreadable) {
        BLOG_ERR("Failed to get %s from %s, snapshot %s and remove ticket", szKey, szSysfs, szSnapshot);
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
        return -1;
    }
    return r == Read::Found ? 0 : -1;
}
