#include <unistd.h>

#include <cstdio>

#include "core/lock.h"
#include "core/log.h"
#include "core/proc.h"
#include "disk/disk_internal.h"
#include "hw/disk.h"

namespace {

constexpr char kAttr[] = "mask_serial";

// -1 when the attribute is not cached, else the answer.
int Cached(const char *szPath) {
    int32_t value;
    if (BRENDiskCacheIntGet(szPath, kAttr, &value) != 0) return -1;
    return value == 1 ? 1 : 0;
}

// The storage tool writes the attribute again, under the disk's lock so
// that concurrent readers do not all run it.
int Repair(const char *szPath) {
    BLOG_ERR("Failed to get %s status of %s, retry it", kAttr, szPath);
    const char *szName = bren::disk::NameAfterDev(szPath);
    char szLock[512];
    std::snprintf(szLock, sizeof szLock, BREN_DISK_CACHE_DIR "%s/.lock.%s", szName, kAttr);
    int fd = -1;
    const bool locked = BLIBCFileLockTimeByFile(szLock, 1, 3, &fd) == 1;
    int answer = -1;
    if (locked) {
        answer = Cached(szPath);
        if (answer < 0 && BLIBCExec(BREN_STORAGE_TOOL, "--reset-disk-attr", szName, "serial-mask", nullptr) != 0) {
            BLOG_ERR("Failed to re-set %s status of %s", kAttr, szPath);
        }
    }
    if (answer < 0) {
        answer = Cached(szPath);
        if (answer < 0) {
            BLOG_ERR("Failed to re-get %s status of %s", kAttr, szPath);
            answer = 0;
        }
    }
    // The unlock closes the descriptor; a failed lock leaves it to us.
    if (locked) {
        BLIBCFileUnlockByFile(fd);
    } else if (fd >= 0) {
        ::close(fd);
    }
    return answer;
}

}  // namespace

int BRENDiskIsMaskSerial(const char *szPath) {
    if (!szPath) return 0;
    const int cached = Cached(szPath);
    if (cached >= 0) return cached;
    // Only the maker's rotational drives carry a masked serial.
    if (BRENDiskIsSSD(szPath) != 0 || BRENDiskIsBren(szPath) != 1) return 0;
    return Repair(szPath);
}
