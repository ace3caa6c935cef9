#include <cstring>

#include "core/error.h"
#include "ha/util.h"

int HAGetInterfaceKind(const char *szName) {
    if (!szName) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return HA_IF_NONE;
    }
    static const struct {
        const char *prefix;
        int kind;
    } kPrefixes[] = {
        {"eth", HA_IF_ETH}, {"ntb_eth", HA_IF_ETH}, {"bond", HA_IF_BOND},
        {"ovs_eth", HA_IF_OVS_ETH}, {"ovs_bond", HA_IF_OVS_BOND},
    };
    for (const auto &p : kPrefixes) {
        if (std::strncmp(szName, p.prefix, std::strlen(p.prefix)) == 0) return p.kind;
    }
    return HA_IF_NONE;
}
