#include "hw/block.h"
#include "hw/sata.h"

int BRENSataDevUniqueGet(const char *szDevice, char *szBuf, int cbBuf) {
    return BRENBlockInfoGet("unique", szBuf, cbBuf, szDevice) == 0 ? 0 : -1;
}
