#include <cstdlib>

#include "hw/disk.h"

void BRENDiskInfoFree(BRENDiskInfo *pInfo) {
    std::free(pInfo);
}
