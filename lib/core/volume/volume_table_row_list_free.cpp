#include <cstdlib>

#include "core/volume.h"

void BRENVolumeTableRowListFree(VOLTAB_ROW *pList) {
    while (pList) {
        VOLTAB_ROW *next = pList->next;
        std::free(pList);
        pList = next;
    }
}
