#include "core/log.h"
#include "core/volume.h"

namespace {

// USB and eSATA volumes, in table order; false on failure.
bool AppendExternal(VOL_INFO **ppList, int mask, int bFirstOnly) {
    const VOLTAB_FILTER filter{BRENVolumeTableLocationFilter, &mask};
    VOLTAB_ROW *rows = nullptr;
    if (BRENVolumeTableEnum(&rows, &filter) != 0) {
        BLOG_ERR("Fail to enum volume table");
        return false;
    }
    const bool ok = BRENVolumeInfoListBuild(ppList, rows, bFirstOnly, 0) == 0;
    if (!ok) BLOG_ERR("Fail to get vol info list by vol tab list");
    BRENVolumeTableRowListFree(rows);
    return ok;
}

}  // namespace

VOL_INFO *BRENVolumeMountVolAllEnum(int bFirstOnly, int locations, int options) {
    if (locations == 0) locations = VOLTAB_LOC_INTERNAL;
    VOL_INFO *list = nullptr;
    if (locations & (VOLTAB_LOC_INTERNAL | VOLTAB_LOC_EUNIT)) {
        list = BRENVolumeMountVolInfoEnum(bFirstOnly, options);
    }
    const int external = locations & (VOLTAB_LOC_USB | VOLTAB_LOC_ESATA);
    if (external && !AppendExternal(&list, external, bFirstOnly)) {
        BLOG_ERR("Fail to enum external volume");
    }
    return list;
}
