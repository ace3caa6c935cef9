#include "core/error.h"
#include "core/log.h"
#include "core/volume.h"

VOL_INFO *BRENVolumeMountVolInfoEnum(int bFirstOnly, int options) {
    int mask = VOLTAB_LOC_INTERNAL | VOLTAB_LOC_EUNIT;
    const VOLTAB_FILTER filter{BRENVolumeTableLocationFilter, &mask};
    VOLTAB_ROW *rows = nullptr;
    if (BRENVolumeTableEnum(&rows, &filter) != 0) {
        BLOG_ERR("Fail to enum volume table");
        BLIBC_SET_ERR(BLIBC_ERR_TABLE);
        return nullptr;
    }
    VOL_INFO *list = nullptr;
    if (BRENVolumeInfoListBuild(&list, rows, bFirstOnly, options) != 0) {
        BLOG_ERR("Fail to get vol info list by vol tab list");
        BLIBC_SET_ERR(BLIBC_ERR_VOLINFO);
        BRENVolumeTableRowListFree(rows);
        return nullptr;
    }
    list = BRENVolumeInfoListSort(list);
    // Callers tell an empty table from a failure by this code.
    BLIBC_SET_ERR(BLIBC_ERR_NONE);
    BRENVolumeTableRowListFree(rows);
    return list;
}
