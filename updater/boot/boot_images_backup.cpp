#include <new>
#include <string>

#include "boot/boot.h"
#include "boot/boot_internal.h"
#include "core/log.h"
#include "core/proc.h"
#include "core/util.h"

namespace {

int Backup(const BootFileEntry *rgEntry, int cEntry) {
    const std::string dir = updater::boot::BackupPath();
    // A folder left by an earlier failed run would let the restore put back a
    // file that this partition does not hold: start from an empty one.
    const std::string mkdir = "/bin/mkdir -p " + bren::ShellQuote(dir.c_str());
    if (BLIBCExec("/bin/rm", "-rf", dir.c_str(), nullptr, nullptr) != 0 ||
        updater::boot::Shell(mkdir.c_str()) != 0) {
        BLOG_ERR("fail to create %s.", updater::boot::kBackupFolder);
        return -1;
    }
    for (int i = 0; i < cEntry; ++i) {
        const BootFileEntry &e = rgEntry[i];
        if (!e.fPresent) continue;
        const std::string src = updater::boot::MountPath(e.szBootName);
        // A file the partition does not hold has nothing to keep; one that it
        // holds must be kept, or the restore would delete it as new.
        if (!e.fRequired && !updater::boot::Exists(src.c_str())) continue;
        const std::string command = "cp -f " + bren::ShellQuote(src.c_str()) + " " + bren::ShellQuote(dir.c_str());
        if (updater::boot::Shell(command.c_str()) != 0) {
            BLOG_ERR("fail to backup images. %s", command.c_str());
            return -1;
        }
    }
    return 0;
}

}  // namespace

int BootImagesBackup(BootFileEntry *rgEntry, int cEntry) {
    if (!rgEntry || cEntry < 0) return -1;
    try {
        return Backup(rgEntry, cEntry);
    } catch (const std::bad_alloc &) {
        BLOG_ERR("fail to create %s.", updater::boot::kBackupFolder);
        return -1;
    }
}
