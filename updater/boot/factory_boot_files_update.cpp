#include <cstdio>

#include "boot/boot.h"
#include "core/log.h"
#include "core/proc.h"
#include "hw/boot_lock.h"

namespace {

// The copies run in the patch directory: the program runner must not move
// the child to "/".
constexpr unsigned int kFlagsInPatchDir = PROC_FORK_DEFAULT & ~PROC_FORK_CHDIR_ROOT;
constexpr int kAttempts = 5;

struct FactoryFile {
    const char *szName;
    const char *szSubDir;  // below the mount point, "" or ending in '/'
};
constexpr FactoryFile kFiles[] = {{"rd.gz", ""}, {"zImage", ""}, {"grub.conf", "EFI/boot/"}};

bool CopyFiles() {
    for (const FactoryFile &f : kFiles) {
        char szDest[128];
        if (f.szSubDir[0]) std::snprintf(szDest, sizeof szDest, "%s/%s%s", BOOT_MOUNT_POINT, f.szSubDir, f.szName);
        else std::snprintf(szDest, sizeof szDest, "%s/%s", BOOT_MOUNT_POINT, f.szName);
        if (BLIBCExecl("/bin/cp", kFlagsInPatchDir, "-af", f.szName, szDest, static_cast<const char *>(nullptr)) != 0) {
            BLOG_ERR("Failed to update %s on brenboot1", f.szName);
            return false;
        }
    }
    return true;
}

}  // namespace

int FactoryBootFilesUpdate() {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (BRENFactoryPartLock() != 0) {
            BLOG_ERR("Failed to mount factory partition");
        } else {
            bool copied = CopyFiles();
            BRENFactoryPartUnlock();
            if (copied) return 0;
        }
        BLOG_INFO("failed to specially update factory partition, retry %d", attempt);
    }
    return -1;
}
