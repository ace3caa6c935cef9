#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/node.h"
#include "ha/status.h"

int HAGetPairStatus() {
    if (HAIsRunning() != 1 || HAIsDaemonsAlive() != 1) return HA_PAIR_DOWN;
    const int a = HAGetNodeStatus(HA_NODE_HOST0);
    const int b = HAGetNodeStatus(HA_NODE_HOST1);
    if (a == HA_NODE_STANDALONE || b == HA_NODE_STANDALONE) return HA_PAIR_DOWN;
    if (a == HA_NODE_ONLINE && b == HA_NODE_ONLINE) return HA_PAIR_ONLINE;
    if (a == HA_NODE_ERROR || b == HA_NODE_ERROR) return HA_PAIR_ERROR;
    if ((a == HA_NODE_ONLINE && b == HA_NODE_NO_HOST) || (a == HA_NODE_NO_HOST && b == HA_NODE_ONLINE)) {
        return HA_PAIR_SINGLE;
    }
    return HA_PAIR_PRESENT;
}
