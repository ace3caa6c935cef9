#include <cstdint>
#include <cstdio>

#include "analysis/analysis_internal.h"
#include "core/error.h"
#include "core/fs.h"
#include "core/list.h"
#include "core/log.h"
#include "core/volume.h"

namespace {

struct ListOwner {
    SzList *p = nullptr;
    ~ListOwner() { BLIBCSzListFree(p); }
};

int Fail() {
    BLOG_ERR("%s, err=%d", "CheckPackageSize", -1);
    return UPDT_ERR_NO_SPACE;
}

}  // namespace

namespace updater::analysis {

int CheckPackageSize(uint64_t cbPackageKiB) {
    // The images are unpacked beside their archives.
    const uint64_t needed = cbPackageKiB > UINT64_MAX / 2 ? UINT64_MAX : 2 * cbPackageKiB;
    ListOwner list;
    list.p = BLIBCSzListAlloc(1024);
    if (!list.p) return Fail();
    const FS_PATH_FILTER filter = {"/volume", FS_PATH_ENUM_RW};
    if (BRENFSPathEnum(&filter, &list.p) != 0) {
        BLOG_ERR("Failed to enumerate file system path, errno=%d \n", BLIBCErrGet());
        return Fail();
    }

    int internal = 0;
    int external = 0;
    for (int i = 0; i < list.p->nItem; ++i) {
        const char *szPath = BLIBCSzListGet(list.p, i);
        int number = 0;
        int kind = 0;
        // USB, eSATA and expansion-unit volumes may leave with their disk.
        if (!szPath || BRENVolumePathParse(szPath, &number, &kind) != 1 || kind != VOL_KIND_INTERNAL) {
            ++external;
            continue;
        }
        ++internal;
        if (BRENFSGetFsAvailSize(szPath) / 1024 > needed) {
            BLOG_ERR("[%s] Find [%d] internal volume, external volume count= [%d]", "CheckPackageSize",
                     list.p->nItem, external);
            BLOG_ERR("%s, err=%d", "CheckPackageSize", 0);
            return 0;
        }
    }
    if (internal > 0) {
        BLOG_ERR("[%s] Find [%d] internal volume, external volume count= [%d]", "CheckPackageSize", list.p->nItem,
                 external);
        char szMsg[160];
        std::snprintf(szMsg, sizeof szMsg,
                      "Insufficient capacity for update. Please make sure the volume has at least %.2f MB available.",
                      static_cast<double>(needed / 1024 + 1));
        ExtraMsgSet(szMsg);
        return UPDT_ERR_NO_SPACE;
    }
    // Only removable volumes: nothing to measure, the upgrade goes on.
    BLOG_ERR("%s, err=%d", "CheckPackageSize", 0);
    return 0;
}

}  // namespace updater::analysis
