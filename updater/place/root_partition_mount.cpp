/*
 * Mounts a device on ROOT_MOUNT_POINT, creating the directory first and leaving an existing mount
 * of that device as it is. The result is 0 on success, otherwise a shell status, or -1 for a null
 * device or exhausted memory.
 */
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "core/fs.h"
#include "core/log.h"
#include "core/util.h"
#include "place/place.h"
#include "place/place_internal.h"

namespace {

int Mount(const char *szDevice) {
    const std::string mkdir =
        std::string("/bin/mkdir -p ") + bren::ShellQuote(ROOT_MOUNT_POINT) + " > /dev/null 2>&1";
    errno = 0;
    const int made = updater::place::ShellStatus(mkdir.c_str());
    if (made != 0 && errno != EEXIST) {
        BLOG_ERR("fail to make directory :%s", ROOT_MOUNT_POINT);
        return made;
    }

    FS_INFO *pInfo = nullptr;
    const int found = BRENFSInfoGet(ROOT_MOUNT_POINT, &pInfo);
    const bool same = found == 1 && pInfo && std::strcmp(pInfo->szDevice, szDevice) == 0;
    // The comparison above reads pInfo, so its result is kept before the entry is released.
    BRENFSInfoFree(pInfo);
    if (same) {
        BLOG_ERR("already mounted. dev=%s, path=%s", szDevice, ROOT_MOUNT_POINT);
        return 0;
    }

    const std::string mount =
        std::string("/bin/mount ") + bren::ShellQuote(szDevice) + " " + bren::ShellQuote(ROOT_MOUNT_POINT);
    const int mounted = updater::place::ShellStatus(mount.c_str());
    if (mounted != 0) {
        BLOG_ERR("mount root partition failed. devPath=%s, path=%s", szDevice, ROOT_MOUNT_POINT);
        // The status passes through unchanged, so a failure can be positive, such as 32 from
        // mount: compare with 0 instead of testing for a negative.
        return mounted;
    }
    return 0;
}

}  // namespace

int RootPartitionMount(const char *szDevice) {
    if (!szDevice) return -1;
    try {
        return Mount(szDevice);
    } catch (const std::bad_alloc &) {
        return -1;
    }
}
