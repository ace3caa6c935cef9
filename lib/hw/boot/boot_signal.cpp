#include <fcntl.h>
#include <syslog.h>

#include "boot/boot_internal.h"
#include "core/log.h"
#include "core/proc.h"
#include "core/util.h"
#include "hw/boot_lock.h"

int BRENBootSignal() {
    int result = 1;
    if (bren::boot::BRENBootInstallFlagEnabled) {
        bren::UniqueFd fd(::open(BOOT_INSTALL_FLAG_PATH, O_RDWR | O_CLOEXEC));
        if (!fd) {
            syslog(LOG_ERR, "%s(%d): failed to open %s", __FILE__, __LINE__, BOOT_INSTALL_FLAG_PATH);
            result = 0;
        } else if (BLIBCProcWrite(fd.get(), "0", 1) != 1) {
            syslog(LOG_ERR, "%s(%d): failed to dec refcnt on %s", __FILE__, __LINE__, BOOT_INSTALL_FLAG_PATH);
            result = 0;
        }
    }
    if (!BRENBootSemSignal()) BLOG_ERR("Signal fail");
    return result;
}
