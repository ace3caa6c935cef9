#include <cstdlib>

#include "hw/drive_bundle.h"

void BRENDriveAttributeFree(BRENDriveAttribute *pAttr) {
    if (!pAttr) return;
    std::free(pAttr->pSmartAttrs);
    std::free(pAttr);
}
