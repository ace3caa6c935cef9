#include "boot/boot_internal.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>

#include "boot/boot.h"
#include "updater.h"

namespace updater::boot {

std::string MountPath(const char *szName) { return std::string(BOOT_MOUNT_POINT) + "/" + szName; }

std::string BackupPath(const char *szName) {
    std::string path = std::string(g_szTargetVolume) + "/" + kBackupFolder;
    if (szName) path += std::string("/") + szName;
    return path;
}

bool Exists(const char *szPath) {
    struct stat st;
    return ::lstat(szPath, &st) == 0;
}

int Shell(const char *szCommand) {
    int status = std::system(szCommand);
    if (status == -1) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

}  // namespace updater::boot
