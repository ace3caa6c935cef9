#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/ha_internal.h"
#include "ha/status.h"

namespace {

struct IfKeys {
    int enabled, name, ip, netmask;
    const char *enabledFailure;
};

const IfKeys kPlain = {HA_CONF_HA_IF_ENABLED, HA_CONF_HA_IF, HA_CONF_HA_IP, HA_CONF_HA_NETMASK,
                       "Failed to get if from conf. %d."};
const IfKeys kBond = {HA_CONF_HA_BOND_IF_ENABLED, HA_CONF_HA_BOND_IF, HA_CONF_HA_BOND_IP, HA_CONF_HA_BOND_NETMASK,
                      "Failed to get bond if from conf. %d."};

bool IsEnabled(const IfKeys &keys, int index) {
    char value[HA_CONF_VALUE_MAX] = {};
    if (HAConfGetValue(keys.enabled, index, value, sizeof value) != 0) {
        HALogText(HA_PRIO_ERROR, "ERROR", "ha", __LINE__, keys.enabledFailure, index);
        return false;
    }
    return std::strcmp(value, "true") == 0;
}

// A field that cannot be read stays empty; the interface is still listed.
void Fill(const IfKeys &keys, int index, HAIfEntry *pEntry) {
    if (HAConfGetValue(keys.name, index, pEntry->szName, sizeof pEntry->szName) != 0) {
        HA_LOG(ERROR, "ha", "Failed to get if from conf. %d.", index);
    }
    if (HAConfGetValue(keys.ip, index, pEntry->szIp, sizeof pEntry->szIp) != 0) {
        HA_LOG(ERROR, "ha", "Failed to get ip from conf. %d.", index);
    }
    if (HAConfGetValue(keys.netmask, index, pEntry->szNetmask, sizeof pEntry->szNetmask) != 0) {
        HA_LOG(ERROR, "ha", "Failed to get netmask from conf. %d.", index);
    }
}

}  // namespace

int HAGetEnabledInterfaces(HAIfEntry *pEntries, int count) {
    bren::ha::RaisedPriority raised;
    if (!pEntries || count != HA_CONF_IF_COUNT) {
        HA_LOG(ERROR, "ha", "%s", std::strerror(EINVAL));
        return -1;
    }
    std::memset(pEntries, 0, sizeof(HAIfEntry) * HA_CONF_IF_COUNT);
    int filled = 0;
    for (int index = 0; index < HA_CONF_IF_COUNT; ++index) {
        for (const IfKeys *keys : {&kPlain, &kBond}) {
            if (!IsEnabled(*keys, index) || filled == count) continue;
            Fill(*keys, index, &pEntries[filled]);
            ++filled;
        }
    }
    return filled;
}
