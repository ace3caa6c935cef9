#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "core/error.h"
#include "core/log.h"
#include "core/proc.h"
#include "factory/factory.h"
#include "hw/boot_lock.h"

namespace {

constexpr const char kPlatformIni[] = "platform.ini";
constexpr const char kFlashTool[] = "H2OFFT-Lx64";
constexpr const char kModule[] = "/lib/modules/phy_alloc.ko";
constexpr const char kHardLockup[] = "/proc/sys/kernel/hardlockup_panic";

bool Exists(const char *szPath) {
    struct stat st;
    return ::stat(szPath, &st) == 0;
}

// Runs the flash tool and reads its exit status: 0 done or skipped, -1 failed.
int Flash() {
    char szCommand[64];
    std::snprintf(szCommand, sizeof szCommand, "./%s -BIOS -ALL -N", kFlashTool);
    int status = std::system(szCommand);
    if (status != -1 && WIFEXITED(status)) status = WEXITSTATUS(status);
    else status = -1;
    switch (status) {
    case 0:
    case 4: return 0;
    case 3: BLOG_ERR("Can't find BIOS image, skip BIOS updating."); return 0;
    case 20:
        BLOG_ERR("No match name in Multi-FD, did you forget to customize platform.ini? skip BIOS updating.");
        return 0;
    default:
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
        BLOG_ERR("%s failed! %d", szCommand, status);
        return -1;
    }
}

// The machine is prepared for the flash tool and put back afterwards.
int PreparedFlash() {
    if (!Exists(kPlatformIni) || !Exists(kFlashTool) || !Exists(kModule)) {
        BLOG_ERR("Bios upgrade needed file not exist, skip BIOS updating");
        return 0;
    }
    if (::mknod("/dev/mem", S_IFCHR | 0640, makedev(1, 1)) != 0 && errno != EEXIST) {
        BLOG_ERR("fail to mknod /dev/mem, errno=%d", errno);
        return -1;
    }
    if (BLIBCExec("/sbin/insmod", kModule, nullptr, nullptr, nullptr) != 0) {
        BLOG_ERR("insert module failed!");
        return -1;
    }
    if (BRENBootESPLock(1) != 0) {
        BLOG_ERR("fail to mount ESP");
        return -1;
    }
    // A long flash must not read as a hard lockup and panic the machine.
    if (ProcValueWrite(kHardLockup, "0") != 0) BLOG_ERR("fail to disable hardlockup_panic");
    int result = Flash();
    if (ProcValueWrite(kHardLockup, "1") != 0) BLOG_ERR("fail to enable hardlockup_panic");
    if (BRENBootESPLock(0) != 0) BLOG_ERR("fail to umount ESP");
    return result;
}

}  // namespace

int BiosUpdate() {
    int result = PreparedFlash();
    BLIBCExec("/sbin/rmmod", "phy_alloc", nullptr, nullptr, nullptr);
    return result;
}
