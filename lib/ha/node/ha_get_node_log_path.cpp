#include <new>

#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/node.h"
#include "ha/status.h"
#include "ha/util.h"
#include "node/node_internal.h"

namespace {

enum Side { kUnresolved, kLeft, kRight };

Side SideOf(int type) {
    if (type == HA_NODE_HOST0) return kLeft;
    if (type == HA_NODE_HOST1) return kRight;
    const bren::ha::node::Hosts hosts = bren::ha::node::ReadHosts();
    if (!hosts.selfKnown) return kUnresolved;
    Side local = kUnresolved;
    if (hosts.self == hosts.host0) {
        local = kLeft;
    } else if (hosts.self == hosts.host1) {
        local = kRight;
    }
    if (local == kUnresolved || type == HA_NODE_LOCAL) return local;
    return local == kLeft ? kRight : kLeft;
}

}  // namespace

int HAGetNodeLogPath(int nodeType, int kind, char *szBuf, size_t cbBuf) {
    if (nodeType == HA_NODE_NONE) {
        HA_LOG(WARN, "node", "Unknown node type");
        return -1;
    }
    if (HAIsRunning() != 1 || HAIsDaemonsAlive() != 1) {
        HA_LOG(WARN, "node", "HA is not running");
        return -1;
    }
    // Callers name the servers 1 to 4 only; any other type has no log.
    if (nodeType < HA_NODE_LOCAL || nodeType > HA_NODE_HOST1) {
        HA_LOG(ERROR, "node", "Unknown node type: %d", nodeType);
        return -1;
    }
    Side side;
    try {
        side = SideOf(nodeType);
    } catch (const std::bad_alloc &) {
        side = kUnresolved;
    }
    const char *prefix = nullptr;
    if (kind == HA_NODE_LOG_BRENHA) prefix = "brenha_";
    if (kind == HA_NODE_LOG_BRENLOGSET) prefix = "brenlogset_";
    if (!prefix) {
        HA_LOG(ERROR, "node", "Failed to get log prefix");
        return -1;
    }
    if (side == kUnresolved) {
        HA_LOG(ERROR, "node", "Unknown node type: %d", 0);
        return -1;
    }
    const char *format = side == kLeft ? "/var/lib/ha/sync/%sleft.log" : "/var/lib/ha/sync/%sright.log";
    return HASnprintf(szBuf, cbBuf, format, prefix) < 0 ? -1 : 0;
}
