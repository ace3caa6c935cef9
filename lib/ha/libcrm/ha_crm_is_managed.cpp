#include "ha/ha_package.h"
#include "ha/libcrm.h"
#include "ha/util.h"
#include "libcrm/libcrm_internal.h"

int HACrmIsManaged(const char *szResource) {
    using namespace bren::ha::crm;
    if (!szResource) return 0;
    char xpath[kTextMax];
    if (HASnprintf(xpath, sizeof xpath,
                   "//nvpair[@id=\"%s-meta_attributes-is-managed\" and @name=\"is-managed\" and @value=\"false\"]",
                   szResource) < 0) {
        return 0;
    }
    // Managed is the default: only an explicit "false" unmanages.
    return CibFound({HA_PKG_CIBADMIN, "-Ql", "--xpath", xpath}) == 1 ? 0 : 1;
}
