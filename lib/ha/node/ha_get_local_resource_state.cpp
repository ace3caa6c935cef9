#include "ha/conf.h"
#include "ha/ha_internal.h"
#include "ha/node.h"

int HAGetLocalResourceState() {
    bren::ha::RaisedPriority raised;
    return HAGetNodeResourceState(HA_NODE_LOCAL);
}
