#include "boot/boot_internal.h"
#include "hw/boot_lock.h"

int BRENFactoryPartLock() { return BRENBootDevLock(bren::boot::FirstBootDevice(), 1); }
