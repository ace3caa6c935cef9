#include <fcntl.h>
#include <sys/sem.h>
#include <syslog.h>

#include <cerrno>

#include "boot/boot_internal.h"
#include "core/log.h"
#include "core/proc.h"
#include "core/util.h"
#include "hw/boot_lock.h"

int BRENBootWait() {
    int semId = -1;
    if (!BRENBootSemGet(&semId)) {
        BLOG_ERR("BRENBootSemGet fail\n");
        BLOG_ERR("Wait fail");
        return 0;
    }
    struct sembuf take = {0, -1, SEM_UNDO};
    if (::semop(semId, &take, 1) != 0) {
        BLOG_ERR("semop fail semid %d errno %d\n", semId, errno);
        BLOG_ERR("Wait fail");
        return 0;
    }
    if (bren::boot::BRENBootInstallFlagEnabled) {
        bren::UniqueFd fd(::open(BOOT_INSTALL_FLAG_PATH, O_RDWR | O_CLOEXEC));
        if (!fd) {
            syslog(LOG_ERR, "%s(%d): failed to open %s", __FILE__, __LINE__, BOOT_INSTALL_FLAG_PATH);
            BRENBootSemSignal();
            return 0;
        }
        if (BLIBCProcWrite(fd.get(), "1", 1) != 1) {
            syslog(LOG_ERR, "%s(%d): failed to inc refcnt on %s", __FILE__, __LINE__, BOOT_INSTALL_FLAG_PATH);
            BRENBootSemSignal();
            return 0;
        }
    }
    return 1;
}
