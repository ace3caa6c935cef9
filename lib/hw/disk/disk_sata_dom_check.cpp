#include <cstring>

#include "hw/disk.h"
#include "hw/slot.h"

int BRENDiskSataDomCheck(const char *szPath) {
    if (!szPath) return 0;
    if (BRENIsSystemSlot(szPath) != 1) return 2;
    char szFormFactor[32] = "";
    if (BRENBlockFormFactorGet(szPath, szFormFactor) != 1) return 0;
    return std::strcmp(szFormFactor, "satadom") == 0 ? 1 : 2;
}
