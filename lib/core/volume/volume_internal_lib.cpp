#include <cstdlib>

#include "core/error.h"
#include "core/fs.h"
#include "core/log.h"
#include "core/volume.h"
#include "volume/volume_internal.h"

namespace {

// Volumes that GlusterFS uses, and volumes whose attribute hides them, are
// left out unless the options keep them.  Only volumes inside the machine
// and its expansion units are looked at.
bool Dropped(const VOLTAB_ROW *row, int options) {
    if (!(row->location & (VOLTAB_LOC_INTERNAL | VOLTAB_LOC_EUNIT))) return false;
    if (BRENVolumeIsUsedByGlusterfs(row->szMountPoint) == 1 && !(options & VOL_OPT_KEEP_GLUSTER)) {
        return true;
    }
    int attr = 1;
    if (BRENVolumeAttributeGet(row->szMountPoint, &attr) != 0) {
        BLOG_ERR("Failed to get volume attribute over [%s]", row->szMountPoint);
        return true;
    }
    return (attr & 0x2) && !(options & VOL_OPT_KEEP_ATTR_HIDDEN);
}

void FillFs(VOL_INFO *vol, const VOLTAB_ROW *row) {
    FS_INFO *fs = nullptr;
    if (BRENFSInfoGet(row->szMountPoint, &fs) < 0) {
        BLOG_ERR("Failed to get file system information: %s", row->szMountPoint);
    }
    if (!fs) {
        vol->mounted = 0;
        vol->writable = 0;
        vol->cbAvail = 0;
        vol->cbTotal = 0;
        vol->fsType = -1;
        return;
    }
    vol->mounted = 1;
    vol->writable = row->status == VOLTAB_STATUS_CRASHED || fs->status == FS_STATUS_RO ? 0 : 1;
    vol->cbAvail = fs->cbAvail;
    vol->cbTotal = fs->cbTotal;
    vol->fsType = fs->type;
    BRENFSInfoFree(fs);
}

}  // namespace

int BRENVolumeInfoListBuild(VOL_INFO **ppList, VOLTAB_ROW *pRows, int bFirstOnly, int options) {
    if (!ppList) {
        BLOG_ERR("Bad parameters");
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    VOL_INFO *fresh = nullptr;
    for (const VOLTAB_ROW *row = pRows; row; row = row->next) {
        auto *vol = static_cast<VOL_INFO *>(std::calloc(1, sizeof(VOL_INFO)));
        if (!vol) {
            BLOG_ERR("Fail to allocate. errno=%m");
            BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
            BRENVolumeInfoListFree(fresh);
            return -1;
        }
        if (Dropped(row, options)) {
            std::free(vol);
            continue;
        }
        if (BRENVolumePathParse(row->szMountPoint, &vol->number, &vol->kind) != 1) {
            BLOG_ERR("Failed to parse volume path: %s", row->szMountPoint);
            std::free(vol);
            BRENVolumeInfoListFree(fresh);
            return -1;
        }
        vol->container = row->container;
        VolumeCopyCut(vol->szMountPoint, sizeof vol->szMountPoint, row->szMountPoint);
        VolumeCopyCut(vol->szDevPath, sizeof vol->szDevPath, row->szDevPath);
        FillFs(vol, row);

        // The rows run from the table's last line up: prepending puts the
        // volumes back in table order.
        vol->next = fresh;
        fresh = vol;
        if (bFirstOnly) break;
    }
    VOL_INFO **tail = ppList;
    while (*tail) tail = &(*tail)->next;
    *tail = fresh;
    return 0;
}
