#include <cstdlib>

#include "core/error.h"
#include "core/file.h"
#include "core/proc.h"
#include "core/util.h"
#include "hw/disk.h"

int BRENDiskIsSecureErasing(const char *szPath) {
    if (!szPath) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    // Anyone may plant a link or a FIFO under the marker's name in /tmp.
    bren::UniqueFile fp(bren::FopenRegularNoFollow(BREN_DISK_ERASING_PID_FILE, "r"));
    if (!fp) {
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return 0;
    }
    char szPid[1024];
    if (bren::FileGetKeyValueFrom(fp.get(), szPath, szPid, sizeof szPid, 0) <= 0) return 0;
    const long pid = std::strtol(szPid, nullptr, 10);
    // A stale entry of a finished eraser must not count, and pid 0 or a
    // negative value would name a process group to the existence test.
    if (pid <= 0) return 0;
    return BLIBCProcPidExists(static_cast<pid_t>(pid)) == 1 ? 1 : 0;
}
