#include <new>
#include <string>

#include "boot/boot.h"
#include "boot/boot_internal.h"
#include "core/log.h"
#include "core/util.h"

namespace {

int RestoreEntry(const BootFileEntry &e) {
    const std::string backup = updater::boot::BackupPath(e.szBootName);
    const std::string target = updater::boot::MountPath(e.szBootName);
    int result;
    if (updater::boot::Exists(backup.c_str())) {
        const std::string command =
            "/bin/cp -f " + bren::ShellQuote(backup.c_str()) + " " + bren::ShellQuote(target.c_str());
        result = updater::boot::Shell(command.c_str());
        BLOG_ERR("Copying file [%s] as [%s], result[%d]", backup.c_str(), target.c_str(), result);
    } else {
        // Not in the backup: the old partition did not hold it.
        const std::string command = "/bin/rm -f " + bren::ShellQuote(target.c_str());
        result = updater::boot::Shell(command.c_str());
        BLOG_ERR("Removing file [%s], result[%d]", target.c_str(), result);
    }
    return result;
}

}  // namespace

int BootImagesRestore(BootFileEntry *rgEntry, int cEntry) {
    if (!rgEntry || cEntry < 0) return -1;
    int result = 0;
    for (int i = 0; i < cEntry; ++i) {
        const BootFileEntry &e = rgEntry[i];
        if (!e.fPresent) {
            BLOG_ERR("Skip restoring [%s]", e.szBootName);
            continue;
        }
        BLOG_ERR("Restoring [%s]", e.szBootName);
        int rc;
        try {
            rc = RestoreEntry(e);
        } catch (const std::bad_alloc &) {
            rc = -1;
        }
        // Carry on: every file put back is one less to lose.
        if (rc != 0) {
            BLOG_ERR("Restore [%s] fail, remove it from brenboot", e.szBootName);
            result = -1;
        }
    }
    return result;
}
