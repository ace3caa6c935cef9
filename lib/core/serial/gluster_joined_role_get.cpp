#include "core/conf.h"
#include "core/file.h"
#include "core/serial.h"

int BRENGlusterJoinedRoleGet() {
    // GlusterFS runs only under the central management.
    if (BLIBCFileCheckKeyValue(kBrenInfoCurrent, "join_vks_cms", "yes", 0) != 1) return 0;
    char id[64] = {};
    const int n = BRENGlusterConfGet("gluster_id", id, sizeof id);
    if (n <= 0) return n;
    return BRENGlusterRoleGet();
}
