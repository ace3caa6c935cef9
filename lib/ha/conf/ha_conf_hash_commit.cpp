#include <unistd.h>

#include <cerrno>

#include "conf/conf_internal.h"
#include "core/file.h"
#include "ha/conf.h"
#include "ha/ha.h"

int HAConfHashCommit(SzHash *pHash) {
    if (!pHash) {
        bren::ha::conf::LogInvalid(__LINE__);
        return -1;
    }
    if (BLIBCFileSetKeys(HA_CONF_MASTER, pHash, nullptr, HA_CONF_LINE_FORMAT) < 0) {
        HA_LOG(ERROR, "conf", "Failed to set keys to ha.conf");
        return -1;
    }
    // The cache may hold old values of any of the keys; the next readers
    // fill it again from the master.
    if (::unlink(HA_CONF_CACHE) != 0 && errno != ENOENT) {
        HA_LOG(WARN, "conf", "Failed to remove /tmp/.ha.conf: %m");
    }
    return 0;
}
