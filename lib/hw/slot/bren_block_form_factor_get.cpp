#include "hw/block.h"
#include "hw/slot.h"

int BRENBlockFormFactorGet(const char *szDevice, char *szBuf) {
    if (!szDevice || !szBuf) return 0;
    return BRENBlockInfoGet("form_factor", szBuf, 32, szDevice) == 0 ? 1 : 0;
}
