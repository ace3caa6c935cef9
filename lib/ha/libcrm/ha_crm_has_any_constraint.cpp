#include "ha/ha.h"
#include "ha/ha_package.h"
#include "ha/libcrm.h"
#include "ha/util.h"
#include "libcrm/libcrm_internal.h"

int HACrmHasAnyConstraint(int nodeType) {
    using namespace bren::ha::crm;
    char host[HA_HOSTNAME_MAX] = {};
    if (!NodeHost(nodeType, host)) return 0;
    char sb[kTextMax];
    if (!HACrmRuleName(sb, HA_RULE_SB, host)) {
        HA_LOG(ERROR, "libcrm", "Failed to prepare args");
        return 0;
    }
    char xpath[kTextMax];
    if (HASnprintf(xpath, sizeof xpath,
                   "//rsc_location[(@id=\"RULE_SYNC_DONE\" or @id=\"RULE_CONF_SYNC_DONE\" or @id=\"RULE_SPACE_SYNC\" "
                   "or @id=\"RULE_SERV_FAIL\" or @id=\"RULE_MEMSIZE\" or @id=\"RULE_PING_SERVER\" or "
                   "@id=\"RULE_VER_MISMATCH\" or @id=\"RULE_TEMP\" or @id=\"%s\") and (@node=\"%s\")]",
                   sb, host) < 0) {
        HA_LOG(ERROR, "libcrm", "Failed to prepare command");
        return 0;
    }
    return CibFound({HA_PKG_CIBADMIN, "--query", "--local", "--xpath", xpath});
}
