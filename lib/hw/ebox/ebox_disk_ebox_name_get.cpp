#include <cstdio>
#include <cstring>

#include "hw/block.h"
#include "hw/ebox.h"
#include "hw/sata.h"
#include "hw/slot.h"

int BRENEBoxDiskEboxNameGet(const char *szDev, char *szOut, int cbOut) {
    if (!szDev || !szOut || cbOut <= 0) return -1;
    if (!BRENEBoxHostSupportGet()) return -1;
    char unique[32] = {0};
    if (BRENBlockInfoGet("unique", unique, sizeof unique, szDev) != 0) return -1;
    uint32_t index = 0;
    if (BRENEBoxDevIndexGet(szDev, &index) != 0) return -1;
    std::snprintf(szOut, static_cast<size_t>(cbOut), "%s-%d", unique, static_cast<int>(index));
    return std::strstr(szDev, "usb") ? BRENUsbDevIndexGet(szDev) : BRENSataDevIndexGet(szDev);
}
