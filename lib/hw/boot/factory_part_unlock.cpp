#include "boot/boot_internal.h"
#include "hw/boot_lock.h"

int BRENFactoryPartUnlock() { return BRENBootDevLock(bren::boot::FirstBootDevice(), 0); }
