#include <cstdlib>

#include "core/volume.h"

void BRENVolumeInfoListFree(VOL_INFO *pList) {
    while (pList) {
        VOL_INFO *next = pList->next;
        std::free(pList);
        pList = next;
    }
}
