#include "ha/ha.h"
#include "ha/ha_package.h"
#include "ha/libcrm.h"
#include "ha/util.h"
#include "libcrm/libcrm_internal.h"

int HACrmSetConstraint(int add, int nodeType, int rule) {
    using namespace bren::ha::crm;
    char host[HA_HOSTNAME_MAX] = {};
    if ((add || rule == HA_RULE_SB) && !NodeHost(nodeType, host)) {
        HA_LOG(ERROR, "libcrm", "Failed to get host name of node type %d", nodeType);
        return -1;
    }
    char id[kTextMax];
    if (!HACrmRuleName(id, rule, host)) return -1;
    OperationLock lock("Failed to lock for setting constraint");
    char text[kTextMax];
    if (add == 1) {
        if (HASnprintf(text, sizeof text,
                       "<configuration ><constraints ><rsc_location id=\"%s\" node=\"%s\" rsc=\"DUMMY_START\" "
                       "score=\"-INFINITY\"/></constraints></configuration>",
                       id, host) < 0) {
            return -1;
        }
        const char *argv[] = {HA_PKG_CIBADMIN, "--create", "-X", text, nullptr};
        HACrmRunUntil(id, HACrmHasLocation, 1, const_cast<char *const *>(argv));
        HA_LOG(INFO, "libcrm", "Add constraint %s on node %s", id, host);
        return 0;
    }
    if (HASnprintf(text, sizeof text, "//rsc_location[@id='%s']", id) < 0) return -1;
    const char *argv[] = {HA_PKG_CIBADMIN, "--delete", "--xpath", text, nullptr};
    HACrmRunUntil(id, HACrmHasLocation, 0, const_cast<char *const *>(argv));
    HA_LOG(INFO, "libcrm", "Remove constraint %s", id);
    return 0;
}
