#include "ha/ha_package.h"
#include "ha/libcrm.h"
#include "ha/util.h"
#include "libcrm/libcrm_internal.h"

int HACrmHasLocation(const char *szId) {
    using namespace bren::ha::crm;
    if (!szId) return 0;
    char xpath[kTextMax];
    if (HASnprintf(xpath, sizeof xpath, "//rsc_location[@id='%s']", szId) < 0) return 0;
    return CibFound({HA_PKG_CIBADMIN, "-Ql", "--xpath", xpath});
}
