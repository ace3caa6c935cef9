#include <fcntl.h>
#include <sys/mount.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <syslog.h>

#include <cerrno>
#include <cstdio>

#include "boot/boot_internal.h"
#include "core/conf.h"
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

namespace {

// The mount point lies in world-writable /tmp: a symlink or a directory that
// someone else made there would put the boot partition where they chose.
bool RootOwnedDirectory(const char *szPath) {
    struct stat st;
    return ::lstat(szPath, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == 0;
}

}  // namespace

int BRENBootDevMount(const char *szDevice, const char *szMountPoint) {
    if (!szDevice || !szMountPoint) return -1;
    if (BLIBCExec("/bin/mkdir", "-p", szMountPoint, nullptr, nullptr) != 0) {
        syslog(LOG_ERR, "%s(%d): failed to mkdir.", __FILE__, __LINE__);
        return -1;
    }
    if (!RootOwnedDirectory(szMountPoint)) {
        syslog(LOG_ERR, "%s(%d): %s is not a root-owned directory", __FILE__, __LINE__, szMountPoint);
        return -1;
    }
    // A partition that is mounted already is in someone's hands: no second try.
    if (::mount(szDevice, szMountPoint, "ext2", MS_SILENT, nullptr) == 0) return 0;
    if (errno == EBUSY) return -1;
    if (::mount(szDevice, szMountPoint, "vfat", MS_SILENT, nullptr) == 0) return 0;
    if (errno == EBUSY) return -1;
    syslog(LOG_ERR, "%s(%d): failed to mount boot device %s %s (errno:%d)", __FILE__, __LINE__, szDevice,
           szMountPoint, errno);
    return -1;
}

int BRENBootSemGet(int *pSemId) {
    if (!pSemId) return 0;
    int id = ::semget(bren::boot::kSemKey, 1, IPC_CREAT | IPC_EXCL | bren::boot::kSemPerms);
    if (id >= 0) {
        // The creator starts the semaphore free.
        if (::semctl(id, 0, SETVAL, 1) != 0) return 0;
        *pSemId = id;
        return 1;
    }
    if (errno != EEXIST) return 0;
    id = ::semget(bren::boot::kSemKey, 1, bren::boot::kSemPerms);
    if (id < 0) return 0;
    *pSemId = id;
    return 1;
}

int BRENBootSemSignal() {
    int semId = -1;
    if (!BRENBootSemGet(&semId)) {
        BLOG_ERR("BRENBootSemGet fail\n");
        return 0;
    }
    struct sembuf give = {0, 1, SEM_UNDO};
    if (::semop(semId, &give, 1) != 0) {
        BLOG_ERR("semop fail semid %d errno %d\n", semId, errno);
        return 0;
    }
    return 1;
}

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

int BRENBootDevLock(const char *szDevice, int op) {
    char szDev[4096];
    std::snprintf(szDev, sizeof szDev, "%s", szDevice ? szDevice : "/dev/brenboot2");
    return bren::boot::DevLockAt(szDev, BOOT_LOCK_MOUNT_POINT, op);
}

int BRENBootESPLock(int fLock) {
    return bren::boot::DevLockAt(bren::boot::FirstBootDevice(), BOOT_ESP_MOUNT_POINT, fLock);
}

int BRENBootPartLock() { return BRENBootDevLock(bren::boot::SecondBootDevice(), 1); }

int BRENBootPartUnlock() { return BRENBootDevLock(bren::boot::SecondBootDevice(), 0); }

int BRENFactoryPartLock() { return BRENBootDevLock(bren::boot::FirstBootDevice(), 1); }

int BRENFactoryPartUnlock() { return BRENBootDevLock(bren::boot::FirstBootDevice(), 0); }

namespace bren::boot {

const char *FirstBootDevice() { return BLIBCConfIsAliVks() ? "/dev/sda1" : "/dev/brenboot1"; }
const char *SecondBootDevice() { return BLIBCConfIsAliVks() ? "/dev/sda2" : "/dev/brenboot2"; }

int DevLockAt(const char *szDevice, const char *szMountPoint, int op) {
    if (op == 1) {
        if (!BRENBootWait()) return -1;
        if (BRENBootDevMount(szDevice, szMountPoint) != 0) {
            BRENBootSignal();
            return -1;
        }
        return 0;
    }
    // An unlock cannot fail for its caller: whatever the unmount says, the
    // semaphore is given back.
    ::umount(szMountPoint);
    BRENBootSignal();
    return 0;
}

}  // namespace bren::boot
