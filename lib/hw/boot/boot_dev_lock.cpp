#include <cstdio>

#include "boot/boot_internal.h"
#include "hw/boot_lock.h"

int BRENBootDevLock(const char *szDevice, int op) {
    char szDev[4096];
    std::snprintf(szDev, sizeof szDev, "%s", szDevice ? szDevice : "/dev/brenboot2");
    return bren::boot::DevLockAt(szDev, BOOT_LOCK_MOUNT_POINT, op);
}
