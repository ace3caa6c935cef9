#include <initializer_list>

#include "ha/ha_package.h"
#include "ha/libcrm.h"
#include "libcrm/libcrm_internal.h"

namespace {

void RemoveLocation(const char *id) {
    const char *argv[] = {HA_PKG_CRM, "configure", "delete", id, nullptr};
    HACrmRunUntil(id, HACrmHasLocation, 0, const_cast<char *const *>(argv));
}

void RemoveTargetRole(const char *resource) {
    const char *argv[] = {HA_PKG_CRM_RESOURCE, "--resource", resource, "--delete-parameter", "target-role", "--meta",
                          nullptr};
    HACrmRunUntil(resource, HACrmHasTargetRole, 0, const_cast<char *const *>(argv));
}

}  // namespace

int HACrmCleanState() {
    bren::ha::crm::OperationLock lock("Failed to lock for clean state");
    RemoveLocation("cli-standby-DUMMY_START");
    RemoveLocation("cli-prefer-DUMMY_START");
    for (const char *resource : {"INFO_SET", "CONF_SYNC", "CHECKPOINT_LAST", "DRBD"}) RemoveTargetRole(resource);
    const char *argv[] = {HA_PKG_CRM_RESOURCE, "--resource", "DRBD", "--delete-parameter", "is-managed", "--meta",
                          nullptr};
    HACrmRunUntil("DRBD", HACrmIsManaged, 1, const_cast<char *const *>(argv));
    return 0;
}
