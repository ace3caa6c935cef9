#include <pthread.h>

#include <cerrno>
#include <cstdio>

#include "core/lock.h"
#include "core/log.h"

namespace {

#define BLIBC_LOCK_DIR "/run/brensdk/lock/"

// Each thread starts with its own copy of these rows.
thread_local BLIBCFileLockEntry g_lockTable[] = {
    {nullptr, BLIBC_LOCK_DIR "lock_breninfo", BLIBC_LOCK_BRENINFO, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_pw", BLIBC_LOCK_PW, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_gr", BLIBC_LOCK_GR, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_rc", BLIBC_LOCK_RC, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_host", BLIBC_LOCK_HOST, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_smb", BLIBC_LOCK_SMB, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_exports", BLIBC_LOCK_EXPORTS, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_nw", BLIBC_LOCK_NW, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_apple", BLIBC_LOCK_APPLE, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_snmp", BLIBC_LOCK_SNMP, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_win", BLIBC_LOCK_WIN, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_tapebkp", BLIBC_LOCK_TAPEBKP, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_connect", BLIBC_LOCK_CONNECT, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_usbidmap", BLIBC_LOCK_USBIDMAP, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_duseruid", BLIBC_LOCK_DUSERUID, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_dusergid", BLIBC_LOCK_DUSERGID, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_fstab", BLIBC_LOCK_FSTAB, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_hotswap", BLIBC_LOCK_HOTSWAP, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_space", BLIBC_LOCK_SPACE, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_ttys1", BLIBC_LOCK_TTYS1, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_srvmgr", BLIBC_LOCK_SRVMGR, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_brenmount", BLIBC_LOCK_BRENMOUNT, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_lunbkptask", BLIBC_LOCK_LUNBKPTASK, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_lunbkp_env", BLIBC_LOCK_LUNBKP_ENV, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_pkg", BLIBC_LOCK_PKG, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_ftp_currlog", BLIBC_LOCK_FTP_CURRLOG, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_sshd_refernce", BLIBC_LOCK_SSHD_REFERNCE, 0, 0},
    {nullptr, BLIBC_LOCK_DIR "lock_sftp_currlog", BLIBC_LOCK_SFTP_CURRLOG, 0, 0},
    {nullptr, "", 0, 0, 0},
};

// A forked child holds none of the parent's lock streams and starts with an
// empty table; closing its copies leaves the parent's locks held.
void LockTableChildHandler() {
    for (BLIBCFileLockEntry *row = g_lockTable; row->bit != 0; ++row) {
        if (row->stream) std::fclose(row->stream);
        row->stream = nullptr;
        row->count = 0;
        row->operation = 0;
    }
}

// Lives in the table's object so that linking any lock function brings the
// registration along.
struct ForkHandlerRegistration {
    ForkHandlerRegistration() {
        int rc = pthread_atfork(nullptr, nullptr, LockTableChildHandler);
        if (rc != 0) {
            errno = rc;
            BLOG_ERR("Failed to register fork handler (%m)");
        }
    }
};
ForkHandlerRegistration g_forkHandlerRegistration;

}  // namespace

BLIBCFileLockEntry *BLIBCFileLockTableGet(void) { return g_lockTable; }
