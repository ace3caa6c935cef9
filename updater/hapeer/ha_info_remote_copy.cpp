#include "core/log.h"
#include "core/proc.h"
#include "ha/ha.h"
#include "hapeer/hapeer.h"

int HaInfoRemoteCopy() {
    if (HAIsRunning() != 1) return 0;
    // The peer's disk information is kept across the upgrade; a missing
    // copy does not stop it.
    if (BLIBCExec("/bin/cp", HAPEER_INFO_HD_REMOTE_TMP, HAPEER_INFO_HD_REMOTE, nullptr, nullptr) != 0) {
        BLOG_ERR("Failed to copy /tmp/ha/info_hd.remote");
    }
    return 0;
}
