#include <new>
#include <string>

#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/node.h"
#include "ha/status.h"
#include "node/node_internal.h"

namespace {

int StatusOfFlags(int flags) {
    if (flags & HA_NODE_FLAG_ONFAIL) return HA_NODE_ERROR;
    if ((flags & ~HA_NODE_FLAG_UNCLEAN) == HA_NODE_FLAG_OFFLINE) return HA_NODE_OFFLINE;
    if (flags & HA_NODE_FLAG_OFFLINE) return HA_NODE_WARNING_OFFLINE;
    if (flags & HA_NODE_FLAG_ONLINE) return flags == HA_NODE_FLAG_ONLINE ? HA_NODE_ONLINE : HA_NODE_WARNING_ONLINE;
    return HA_NODE_UNKNOWN;
}

// The host of a node type; false when the type names no host here.
bool PickHost(int type, const bren::ha::node::Hosts &hosts, std::string &host) {
    switch (type) {
    case HA_NODE_LOCAL:
    case HA_NODE_REMOTE: {
        const bool isHost0 = hosts.self == hosts.host0;
        if (!isHost0 && hosts.self != hosts.host1) {
            HA_LOG(INFO, "node", "Failed to check node %d", type);
            return false;
        }
        host = (isHost0 == (type == HA_NODE_LOCAL)) ? hosts.host0 : hosts.host1;
        return true;
    }
    case HA_NODE_HOST0: host = hosts.host0; return true;
    case HA_NODE_HOST1: host = hosts.host1; return true;
    default: return false;
    }
}

}  // namespace

int HAGetNodeStatus(int nodeType) {
    if (nodeType == HA_NODE_NONE) return HA_NODE_UNKNOWN;
    if (HAIsRunning() != 1 || HAIsDaemonsAlive() != 1) {
        return nodeType == HA_NODE_LOCAL || nodeType == HA_NODE_HOST0 ? HA_NODE_STANDALONE : HA_NODE_NO_HOST;
    }
    try {
        const bren::ha::node::Hosts hosts = bren::ha::node::ReadHosts();
        std::string host;
        if (!PickHost(nodeType, hosts, host)) return HA_NODE_UNKNOWN;
        if (host.empty()) return HA_NODE_NO_HOST;
        const int flags = HAGetNodeStatusFlags(host.c_str());
        HA_LOG(INFO, "node", "node:%d. crmst:0x%x", nodeType, static_cast<unsigned int>(flags));
        return StatusOfFlags(flags);
    } catch (const std::bad_alloc &) {
        return HA_NODE_UNKNOWN;
    }
}
