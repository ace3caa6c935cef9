#include <sys/mount.h>
#include <sys/stat.h>
#include <syslog.h>

#include <cerrno>

#include "core/proc.h"
#include "hw/boot_lock.h"

namespace {

// The mount point lies in world-writable /tmp: a symlink or a directory that
// someone else made there would put the boot partition where they chose.
bool RootOwnedDirectory(const char *szPath) {
    struct stat st;
    return ::lstat(szPath, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == 0;
}

}  // namespace

int BRENBootDevMount(const char *szDevice, const char *szMountPoint) {
    if (!szDevice || !szMountPoint) return -1;
    if (BLIBCExec("/bin/mkdir", "-p", szMountPoint, nullptr, nullptr) != 0) {
        syslog(LOG_ERR, "%s(%d): failed to mkdir.", __FILE__, __LINE__);
        return -1;
    }
    if (!RootOwnedDirectory(szMountPoint)) {
        syslog(LOG_ERR, "%s(%d): %s is not a root-owned directory", __FILE__, __LINE__, szMountPoint);
        return -1;
    }
    // A partition that is mounted already is in someone's hands: no second try.
    if (::mount(szDevice, szMountPoint, "ext2", MS_SILENT, nullptr) == 0) return 0;
    if (errno == EBUSY) return -1;
    if (::mount(szDevice, szMountPoint, "vfat", MS_SILENT, nullptr) == 0) return 0;
    if (errno == EBUSY) return -1;
    syslog(LOG_ERR, "%s(%d): failed to mount boot device %s %s (errno:%d)", __FILE__, __LINE__, szDevice,
           szMountPoint, errno);
    return -1;
}
