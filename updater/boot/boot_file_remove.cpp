#include "boot/boot.h"
#include "boot/boot_internal.h"
#include "core/log.h"
#include "core/util.h"
#include "hw/boot_lock.h"

int BootFileRemove(const char *szName) {
    if (!szName || szName[0] == '\0') return 0;
    if (BRENBootPartLock() != 0) {
        BLOG_ERR("Failed to mount boot partition");
        return -1;
    }
    int result = 0;
    std::string path = updater::boot::MountPath(szName);
    if (updater::boot::Exists(path)) {
        int status = updater::boot::Shell("/bin/rm -f " + bren::ShellQuote(path.c_str()));
        if (status != 0) {
            BLOG_ERR("Failed to remove file:%s, Err[%d]", path.c_str(), status);
            // A negative result means "not locked" to the caller; a shell
            // that did not start is a failed removal.
            result = status > 0 ? status : 127;
        }
    }
    BRENBootPartUnlock();
    return result;
}
