#include "boot/boot_internal.h"
#include "hw/boot_lock.h"

int BRENBootPartUnlock() { return BRENBootDevLock(bren::boot::SecondBootDevice(), 0); }
