#include "hw/smartctl.h"

unsigned char BRENSmartChecksumGet(const unsigned char *pSector) {
    if (!pSector) return 0;
    unsigned char sum = 0;
    for (int i = 0; i < BREN_SMART_SECTOR_SIZE; ++i) sum = static_cast<unsigned char>(sum + pSector[i]);
    return sum;
}
