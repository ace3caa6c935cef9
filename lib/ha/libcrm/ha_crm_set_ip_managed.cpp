#include "ha/ha_package.h"
#include "ha/libcrm.h"
#include "libcrm/libcrm_internal.h"

int HACrmSetIPManaged(int manage) {
    bren::ha::crm::OperationLock lock("Failed to lock file for operating IP");
    const char *argv[] = {HA_PKG_CRM_RESOURCE, "--resource", "IP", "--set-parameter", "is-managed", "--meta",
                          "--parameter-value", manage ? "true" : "false", nullptr};
    HACrmRunUntil("IP", HACrmIsManaged, manage, const_cast<char *const *>(argv));
    return 0;
}
