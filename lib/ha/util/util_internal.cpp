#include "util/util_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/util.h"
#include "ha/internal.h"
#include "ha/util.h"

namespace bren::ha::util {

const LockRow kLockRows[kLockRowCount] = {
    {HA_LOCK_SPACE, "/tmp/ha/.ha.space.lock"},
    {HA_LOCK_HDINFOSET, "/tmp/ha/.ha.hdinfoset.lock"},
    {HA_LOCK_MDINFOSET, "/tmp/ha/.ha.mdinfoset.lock"},
    {HA_LOCK_IFINFOSET, "/tmp/ha/.ha.ifinfoset.lock"},
    {HA_LOCK_NODEINFOSET, "/tmp/ha/.ha.nodeinfoset.lock"},
    {HA_LOCK_UPGRADE, "/tmp/ha/.ha.upgrade.lock"},
    {HA_LOCK_BRENLOG_SEND, "/tmp/ha/.ha.brenlog.send.lock"},
    {HA_LOCK_SPACE_CHECK_TASK, "/tmp/ha/.ha.space.check.task.lock"},
    {HA_LOCK_LOAD_OVERVIEW, "/tmp/ha/.ha.load_overview.lock"},
    {HA_LOCK_LOAD_SPACE, "/tmp/ha/.ha.load_space.lock"},
    {HA_LOCK_CRM_OPERATION, "/tmp/ha/.ha.crm_operation.lock"},
    {HA_LOCK_DISK_INFO, "/tmp/ha/.ha.disk_info.lock"},
    {HA_LOCK_HB_OPERATION, "/tmp/ha/.ha.hb_operation.lock"},
    {HA_LOCK_USER_ACTION_IMPACT_CONF, "/tmp/ha/.ha.user_action_impact_conf.lock"},
    {HA_LOCK_HOTSPARE_CONF, "/tmp/ha/.ha.hotspare_conf.lock"},
    {HA_LOCK_SWITCHOVER_CHECK, "/tmp/ha/.ha.switchover.check.lock"},
};

}  // namespace bren::ha::util

namespace bren::ha {

int StateDirOpen(int *pMkdirErrno) {
    static const char kDir[] = "/tmp/ha";
    if (pMkdirErrno) *pMkdirErrno = 0;
    const bool made = ::mkdir(kDir, 0755) == 0;
    if (!made && errno != EEXIST && pMkdirErrno) *pMkdirErrno = errno;
    // A planted link or file under the name fails the open itself.
    UniqueFd dir(::open(kDir, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir) return -1;
    // The umask has had its say on a folder just made.
    if (made && ::fchmod(dir.get(), 0755) != 0) return -1;
    struct stat st;
    if (::fstat(dir.get(), &st) != 0) return -1;
    // Anyone else who may write here could swap or plant the files root
    // creates and reads; the sticky bit does not keep planted names out.
    if (st.st_uid != 0 || (st.st_mode & (S_IWGRP | S_IWOTH))) {
        errno = EPERM;
        return -1;
    }
    return dir.release();
}

FILE *TrustedStateOpen(const char *szPath) {
    UniqueFd fd(::open(szPath, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!fd || ::fstat(fd.get(), &st) != 0) return nullptr;
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != 0 || (st.st_mode & (S_IWGRP | S_IWOTH))) {
        errno = EPERM;
        return nullptr;
    }
    return StreamFromFd(fd.release(), "r", false);
}

bool HostNameValid(const char *szName) {
    if (!szName) return false;
    const auto alnum = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    if (!alnum(szName[0])) return false;
    size_t len = 0;
    for (const char *p = szName; *p; ++p, ++len) {
        if (len == 63) return false;
        if (!alnum(*p) && *p != '.' && *p != '_' && *p != '-') return false;
    }
    return true;
}

}  // namespace bren::ha
