// State of the pair's two servers (nodes): the flags the cluster reports
// for each host, the node status, the host names, the resource state and
// the paths of the per-node sync logs.  Node types are those of ha/conf.h.
#pragma once

#include <cstddef>

// Flags of a host, one bit per status word.
enum : int {
    HA_NODE_FLAG_UNCLEAN = 0x02,
    HA_NODE_FLAG_ONLINE = 0x04,
    HA_NODE_FLAG_OFFLINE = 0x08,
    HA_NODE_FLAG_STANDBY = 0x10,
    HA_NODE_FLAG_ONFAIL = 0x20,
    HA_NODE_FLAG_PENDING = 0x40,
};

// Node status.
enum : int {
    HA_NODE_UNKNOWN = 0,
    HA_NODE_STANDALONE = 1,
    HA_NODE_NO_HOST = 2,  // "none"
    HA_NODE_ONLINE = 3,
    HA_NODE_WARNING_ONLINE = 4,
    HA_NODE_WARNING_OFFLINE = 5,
    HA_NODE_OFFLINE = 6,
    HA_NODE_ERROR = 7,
};

// Resource state of a node.
enum : int {
    HA_RESOURCE_NONE = 0,      // HA off, not an online server, or no host
    HA_RESOURCE_END = 1,       // DUMMY_END runs there
    HA_RESOURCE_SYNCED = 2,    // the sync and replication steps run there
    HA_RESOURCE_OTHER = 3,
    HA_RESOURCE_STARTING = 4,  // DUMMY_START runs there
    HA_RESOURCE_SAFEMODE = 5,
};

// Sync log kinds.
enum : int {
    HA_NODE_LOG_BRENHA = 0,
    HA_NODE_LOG_BRENLOGSET = 1,
};

// The flags of a host as "/tmp/ha/ha_node_status" gives them; 0 when absent.
int HAGetNodeStatusFlags(const char *szHost);
int HAGetNodeStatus(int nodeType);
const char *HANodeStatusName(int status);
// 1 when a non-empty host name was copied, else 0.
int HAGetNodeHost(int nodeType, char *szBuf, int cbBuf);
// "/var/lib/ha/sync/<prefix>left.log" (first host) or "...right.log".
int HAGetNodeLogPath(int nodeType, int kind, char *szBuf, size_t cbBuf);
int HAGetNodeResourceState(int nodeType);
int HAGetLocalResourceState();
// 1 when HA runs and the safe-mode marker is a regular file.
int HAIsSafeMode();
