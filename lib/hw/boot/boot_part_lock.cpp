#include "boot/boot_internal.h"
#include "hw/boot_lock.h"

int BRENBootPartLock() { return BRENBootDevLock(bren::boot::SecondBootDevice(), 1); }
