#include <initializer_list>

#include "core/file.h"
#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/ha_package.h"
#include "ha/libcrm.h"
#include "ha/node.h"
#include "ha/util.h"

namespace {

bool RunsOn(const char *host, const char *resource) { return HACrmIsResourceOn(host, resource) == 1; }

}  // namespace

int HAGetNodeResourceState(int nodeType) {
    if (HAIsRunning() != 1) return HA_RESOURCE_NONE;
    if (nodeType != HA_NODE_LOCAL && nodeType != HA_NODE_REMOTE) return HA_RESOURCE_NONE;
    if (BLIBCFileIsRegular(HA_STATE_SAFEMODE_INFO) == 1) return HA_RESOURCE_SAFEMODE;
    if (HAGetNodeStatus(nodeType) != HA_NODE_ONLINE) return HA_RESOURCE_NONE;
    char host[HA_HOSTNAME_MAX] = {};
    if (HAGetNodeHost(nodeType, host, sizeof host) != 1) {
        HA_LOG(ERROR, "node", "Failed to get node's hostname");
        return HA_RESOURCE_NONE;
    }
    if (RunsOn(host, "DUMMY_END")) return HA_RESOURCE_END;
    if (RunsOn(host, "DUMMY_START")) return HA_RESOURCE_STARTING;
    for (const char *resource : {"CONF_SYNC", "INFO_SET", "CHECKPOINT_LAST", "DRBD"}) {
        if (!RunsOn(host, resource)) return HA_RESOURCE_OTHER;
    }
    return HA_RESOURCE_SYNCED;
}
