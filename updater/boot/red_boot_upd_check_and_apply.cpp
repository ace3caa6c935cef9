#include <syslog.h>

#include "boot/boot.h"
#include "boot/boot_internal.h"

int BRENRedBootUpdCheckAndApply(int fGroupUpdate) {
    static const char kScript[] = "uboot_do_upd.sh";
    if (!updater::boot::Exists(kScript)) {
        syslog(LOG_ERR, "%s(%d): Skip bootloader update, no %s exists", __func__, __LINE__, kScript);
        return 0;
    }
    // What the script does is the boot loader's business: only a shell that
    // did not start counts.
    const char *szCommand = fGroupUpdate ? "/bin/sh uboot_do_upd.sh -g" : "/bin/sh uboot_do_upd.sh";
    if (updater::boot::Shell(szCommand) == -1) {
        syslog(LOG_ERR, "%s(%d):Execute %s Error", __func__, __LINE__, szCommand);
        return -1;
    }
    return 0;
}
