#include "core/log.h"
#include "core/proc.h"
#include "core/util.h"
#include "ha/ha.h"
#include "ha/internal.h"
#include "hapeer/hapeer.h"

int HaInfoRemoteCopy() {
    if (HAIsRunning() != 1) return 0;
    // The peer's disk information is kept across the upgrade; a missing
    // copy does not stop it.  A file of the state folder is root's to copy
    // only while nobody else can have put it there.
    if (!bren::UniqueFd(bren::ha::StateDirOpen()) ||
        BLIBCExec("/bin/cp", HAPEER_INFO_HD_REMOTE_TMP, HAPEER_INFO_HD_REMOTE, nullptr, nullptr) != 0) {
        BLOG_ERR("Failed to copy /tmp/ha/info_hd.remote");
    }
    return 0;
}
