#include <unistd.h>

#include <initializer_list>

#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/libcrm.h"
#include "ha/util.h"

namespace {

bool AllSyncedOn(const char *host) {
    for (const char *resource : {"CONF_SYNC", "INFO_SET", "CHECKPOINT_LAST", "DRBD"}) {
        if (HACrmIsResourceOn(host, resource) != 1) return false;
    }
    return true;
}

// A failed operation on this server will not heal by waiting.
bool LocalFailed() {
    if (HACrmHasFailedOps(HA_NODE_LOCAL) != 1) return false;
    HA_LOG(ERROR, "libcrm", "Local has failed operation");
    return true;
}

}  // namespace

int HACrmWaitLocalResources() {
    char local[HA_HOSTNAME_MAX] = {};
    if (HAConfGetValue(HA_CONF_LOCAL_HOST, 0, local, sizeof local) != 0) {
        HA_LOG(ERROR, "libcrm", "Failed to get local hostname");
        return 0;
    }
    constexpr int kEndTests = 162;
    for (int i = 1;; ++i) {
        if (HACrmIsResourceRunning("DUMMY_END") == 1) break;
        if (i == kEndTests) {
            HA_LOG(ERROR, "libcrm", "Timed out on checking %s", "DUMMY_END");
            break;
        }
        if (LocalFailed()) return 0;
        ::sleep(30);
    }
    if (HACrmIsResourceOn(local, "DUMMY_END") == 1) return 1;
    constexpr int kSyncTests = 12;
    for (int i = 1;; ++i) {
        if (AllSyncedOn(local)) return 1;
        if (i == kSyncTests) break;
        if (LocalFailed()) return 0;
        ::sleep(30);
    }
    HA_LOG(ERROR, "libcrm", "Timed out on checking all end, try to online again");
    HACrmNodeOnline(HA_NODE_LOCAL);
    return 0;
}
