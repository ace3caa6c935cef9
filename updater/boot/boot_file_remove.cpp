#include <new>
#include <string>

#include "boot/boot.h"
#include "boot/boot_internal.h"
#include "core/log.h"
#include "core/util.h"
#include "hw/boot_lock.h"

namespace {

// The partition is locked: the result is 0 or the failed removal's status.
int RemoveLocked(const char *szName) {
    try {
        const std::string path = updater::boot::MountPath(szName);
        if (!updater::boot::Exists(path.c_str())) return 0;
        const std::string command = "/bin/rm -f " + bren::ShellQuote(path.c_str());
        const int status = updater::boot::Shell(command.c_str());
        if (status == 0) return 0;
        BLOG_ERR("Failed to remove file:%s, Err[%d]", path.c_str(), status);
        // A negative result means "not locked" to the caller; a shell that
        // did not start is a failed removal.
        return status > 0 ? status : 127;
    } catch (const std::bad_alloc &) {
        BLOG_ERR("Failed to remove file:%s, Err[%d]", szName, 127);
        return 127;
    }
}

}  // namespace

int BootFileRemove(const char *szName) {
    if (!szName || szName[0] == '\0') return 0;
    if (BRENBootPartLock() != 0) {
        BLOG_ERR("Failed to mount boot partition");
        return -1;
    }
    const int result = RemoveLocked(szName);
    BRENBootPartUnlock();
    return result;
}
