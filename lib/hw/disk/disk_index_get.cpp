#include <cstring>

#include "hw/disk.h"
#include "hw/sata.h"
#include "hw/slot.h"

int BRENDiskIndexGet(const char *szPath) {
    if (!szPath) return -1;
    return std::strstr(szPath, "usb") ? BRENUsbDevIndexGet(szPath) : BRENSataDevIndexGet(szPath);
}
