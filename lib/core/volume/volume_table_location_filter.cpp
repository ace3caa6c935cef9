#include "core/volume.h"

int BRENVolumeTableLocationFilter(VOLTAB_ROW *pRow, void *pArg) {
    if (!pRow) return VOLTAB_FILTER_ABORT;
    const int mask = pArg ? *static_cast<const int *>(pArg) : 0;
    return (pRow->location & mask) ? 0 : VOLTAB_FILTER_SKIP;
}
