#include "boot/boot_internal.h"
#include "hw/boot_lock.h"

int BRENBootESPLock(int fLock) {
    return bren::boot::DevLockAt(bren::boot::FirstBootDevice(), BOOT_ESP_MOUNT_POINT, fLock);
}
