#include <sys/stat.h>

#include <new>
#include <string>

#include "closing/closing.h"
#include "core/log.h"
#include "core/proc.h"
#include "hw/system.h"
#include "place/place.h"

namespace {

void Download(const char *szPatchDir) {
    char szDevice[256] = "";
    int ret = BRENDiskSysDevicePathGet(szDevice, sizeof szDevice);
    if (ret == 0) ret = RootPartitionMount(szDevice);
    if (ret != 0) {
        BLOG_ERR("fail to mount root partition at /tmpRoot, ret=%d", ret);
        BLOG_ERR("Failed to download firmwares");
        return;
    }
    const std::string tool = std::string(szPatchDir) + "/brenfwupgrade";
    struct stat st;
    if (::stat(tool.c_str(), &st) == 0) {
        // By argument vector: the patch path cannot change what runs.
        if (BLIBCExec(tool.c_str(), "--download-fw-with-timeout", szPatchDir, ROOT_MOUNT_POINT, nullptr) != 0) {
            BLOG_ERR("%s --download-fw-with-timeout %s %s fail.", tool.c_str(), szPatchDir, ROOT_MOUNT_POINT);
            BLOG_ERR("Failed to download firmwares");
        }
    }
    ret = UpdaterUmount(ROOT_MOUNT_POINT);
    if (ret != 0) BLOG_ERR("fail to umount /tmpRoot, ret=%d", ret);
}

}  // namespace

void FirmwareDownload(const char *szPatchDir) {
    if (!szPatchDir) {
        BLOG_ERR("parameter cannot be NULL");
        return;
    }
    try {
        Download(szPatchDir);
    } catch (const std::bad_alloc &) {
        BLOG_ERR("out of memory during the firmware download");
        UpdaterUmount(ROOT_MOUNT_POINT);
    }
}
