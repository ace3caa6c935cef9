#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/ha_package.h"
#include "ha/libcrm.h"
#include "ha/status.h"
#include "ha/util.h"
#include "libcrm/libcrm_internal.h"

int HACrmHasConstraint(int nodeType, int rule) {
    using namespace bren::ha::crm;
    // A pair without a second host has no constraint on it.
    if (nodeType == HA_NODE_REMOTE && HAGetPairStatus() == HA_PAIR_SINGLE) return 0;
    char host[HA_HOSTNAME_MAX] = {};
    if (!NodeHost(nodeType, host)) {
        HA_LOG(ERROR, "libcrm", "Failed to get host name of node type %d", nodeType);
        return 0;
    }
    char id[kTextMax];
    if (!HACrmRuleName(id, rule, host)) return 0;
    char xpath[kTextMax];
    if (HASnprintf(xpath, sizeof xpath, "//rsc_location[@id=\"%s\" and @node=\"%s\"]", id, host) < 0) return 0;
    return CibFound({HA_PKG_CIBADMIN, "--query", "--xpath", xpath});
}
