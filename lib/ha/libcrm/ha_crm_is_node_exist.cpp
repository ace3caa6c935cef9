#include "ha/ha.h"
#include "ha/ha_package.h"
#include "ha/libcrm.h"
#include "ha/util.h"
#include "libcrm/libcrm_internal.h"

int HACrmIsNodeExist(int nodeType) {
    using namespace bren::ha::crm;
    HA_LOG(DEBUG, "libcrm", "%s: %d", "HACrmIsNodeExist", nodeType);
    char host[HA_HOSTNAME_MAX] = {};
    if (!NodeHost(nodeType, host)) return 0;
    char xpath[kTextMax];
    if (HASnprintf(xpath, sizeof xpath, "//node[@id=\"%s\"]", host) < 0) {
        HA_LOG(ERROR, "libcrm", "Failed to prepare XPath for query");
        return 0;
    }
    HA_LOG(INFO, "libcrm", "Query node existence with XPath: %s", xpath);
    return CibFound({HA_PKG_CIBADMIN, "--query", "--local", "--xpath", xpath});
}
