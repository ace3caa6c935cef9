#include "boot/boot_internal.h"

#include <sys/mount.h>

#include "core/conf.h"
#include "hw/boot_lock.h"

namespace bren::boot {

const char *FirstBootDevice() { return BLIBCConfIsAliVks() ? "/dev/sda1" : "/dev/brenboot1"; }
const char *SecondBootDevice() { return BLIBCConfIsAliVks() ? "/dev/sda2" : "/dev/brenboot2"; }

int DevLockAt(const char *szDevice, const char *szMountPoint, int op) {
    if (op == 1) {
        if (!BRENBootWait()) return -1;
        if (BRENBootDevMount(szDevice, szMountPoint) != 0) {
            BRENBootSignal();
            return -1;
        }
        return 0;
    }
    // An unlock cannot fail for its caller: whatever the unmount says, the
    // semaphore is given back.
    ::umount(szMountPoint);
    BRENBootSignal();
    return 0;
}

}  // namespace bren::boot
