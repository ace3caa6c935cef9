#include "ha/node.h"

const char *HANodeStatusName(int status) {
    static const char *const kNames[] = {"unknown",         "standalone",      "none",    "online",
                                         "warning_online",  "warning_offline", "offline", "error"};
    if (status < 0 || status > HA_NODE_ERROR) return "unknown";
    return kNames[status];
}
