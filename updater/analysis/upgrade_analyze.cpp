#include <cstring>

#include "analysis/analysis_internal.h"
#include "core/log.h"
#include "hw/system.h"
#include "place/place.h"
#include "updater.h"

using namespace updater::analysis;

namespace {

// Builds below this one may lack room on the volumes for the package images.
constexpr int kFirstBuildWithPackageRoom = 7278;

// The installer's ramdisk is not what the disk holds: the disk's own system
// must take the patch too.  A disk without a readable system takes any.
int DiskSystemCheck(const PatchVersionInfo &patch) {
    char szDevice[64] = "";
    if (BRENDiskSysDevicePathGet(szDevice, sizeof szDevice) != 0) {
        BLOG_ERR("fail to mount root partition at %s", ROOT_MOUNT_POINT);
        return UPDT_ERR_ROOT_MOUNT;
    }
    int code = 0;
    if (RootPartitionMount(szDevice) != 0) {
        BLOG_ERR("fail to mount root partition at %s", ROOT_MOUNT_POINT);
        code = UPDT_ERR_ROOT_MOUNT;
    } else {
        SysVersionInfo disk = {};
        int err = 0;
        if (SysVersionRead(ROOT_MOUNT_POINT, &disk, &err) == 0 && VersionCheck(&disk, &patch, 1, 1, &err) != 0)
            code = err;
    }
    // A failed mount may still have left something half mounted.
    UpdaterUmount(ROOT_MOUNT_POINT);
    return code;
}

}  // namespace

int UpgradeAnalyze(int fNetInstall, PatchVersionInfo *pPatch) {
    if (!pPatch) {
        BLOG_ERR("bad parameters");
        return UPDT_ERR_PATCH_VERSION;
    }
    std::memset(pPatch, 0, sizeof *pPatch);
    int err = 0;
    if (PatchVersionRead(g_szPatchDir, pPatch, &err) != 0) return err;

    if (SystemPartitionSizeCheck(pPatch->cbExtractKiB) != 1) {
        ExtraMsgSet("System volume is insufficient to extract upgrade patch, please backup all files and restore to "
                    "factory default.");
        return UPDT_ERR_NO_SPACE;
    }

    SysVersionInfo sys = {};
    if (SysVersionRead("/", &sys, &err) != 0 || VersionCheck(&sys, pPatch, fNetInstall, 0, &err) != 0) return err;

    if (!SameUnique(sys.szUnique, pPatch->szUnique)) {
        BLOG_ERR("Org Unique = [%s], New Unique=[%s]", sys.szUnique, pPatch->szUnique);
        return UPDT_ERR_UNIQUE_DIFFER;
    }

    if (sys.buildNumber < kFirstBuildWithPackageRoom) {
        if (int code = CheckPackageSize(pPatch->cbPackageExtractKiB)) return code;
    }

    if (!fNetInstall) return 0;
    return DiskSystemCheck(*pPatch);
}
