#include "core/str.h"
#include "hw/ebox.h"

int BRENEBoxHostInfoChipAppend(BRENEBoxHostInfo *pUnit, BRENEBoxHandle *pChip) {
    if (!pUnit || !pChip) return 0;
    char buf[512] = {0};
    if (!BRENEBoxHostDiskPathGet(pChip, buf, sizeof buf)) return 0;
    if (buf[0] != '\0') {
        if (!pUnit->pslDisk) pUnit->pslDisk = BLIBCSzListAlloc(512);
        if (!pUnit->pslDisk || BLIBCStrTok(buf, ",", &pUnit->pslDisk) < 0) return 0;
    }
    pChip->pNext = nullptr;
    BRENEBoxHandle **tail = &pUnit->handle.pNext;
    while (*tail) tail = &(*tail)->pNext;
    *tail = pChip;
    return 1;
}
