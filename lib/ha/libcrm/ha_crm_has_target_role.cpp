#include "ha/ha_package.h"
#include "ha/libcrm.h"
#include "ha/util.h"
#include "libcrm/libcrm_internal.h"

int HACrmHasTargetRole(const char *szResource) {
    using namespace bren::ha::crm;
    if (!szResource) return 0;
    char xpath[kTextMax];
    if (HASnprintf(xpath, sizeof xpath, "//nvpair[@id=\"%s-meta_attributes-target-role\" and @name=\"target-role\"]",
                   szResource) < 0) {
        return 0;
    }
    return CibFound({HA_PKG_CIBADMIN, "-Ql", "--xpath", xpath});
}
