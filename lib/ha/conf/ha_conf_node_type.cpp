#include "ha/conf.h"

int HAConfNodeType(int nodeType) {
    switch (nodeType) {
    case HA_NODE_LOCAL: return HA_CONF_LOCAL_HOST;
    case HA_NODE_REMOTE: return HA_CONF_REMOTE_HOST;
    case HA_NODE_HOST0: return HA_CONF_HOST0;
    case HA_NODE_HOST1: return HA_CONF_HOST1;
    default: return HA_CONF_NONE;
    }
}
