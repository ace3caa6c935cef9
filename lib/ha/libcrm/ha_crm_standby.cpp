#include <unistd.h>

#include <cstring>
#include <initializer_list>

#include "core/file.h"
#include "core/proc.h"
#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/ha_package.h"
#include "ha/libcrm.h"
#include "ha/util.h"
#include "libcrm/libcrm_internal.h"

namespace {

bool AnyResourceOn(const char *host) {
    for (const char *resource : {"DUMMY_START", "CHECKPOINT_LAST", "CONF_SYNC", "DRBD", "INFO_SET"}) {
        if (HACrmIsResourceOn(host, resource) == 1) return true;
    }
    return false;
}

void Standby(const char *host) { (void)BLIBCExec(HA_PKG_CRM, "node", "standby", host, nullptr); }

// The marker tells the package which host did not go to standby.  A host
// name is one path component: one with a "/" would put the marker
// elsewhere.
void MarkFailed(const char *host) {
    char path[bren::ha::crm::kTextMax];
    if (std::strchr(host, '/') || HASnprintf(path, sizeof path, "%s-%s", HA_STANDBY_FAILED_MARK, host) < 0) {
        HA_LOG(ERROR, "libcrm", "Failed to prepare standby mark of %s", host);
        return;
    }
    (void)BLIBCFileTouch(path);
}

}  // namespace

int HACrmStandby(int nodeType) {
    HA_LOG(DEBUG, "libcrm", "%s %d", "HACrmStandby", nodeType);
    char host[HA_HOSTNAME_MAX] = {};
    if (!bren::ha::crm::NodeHost(nodeType, host)) return 0;
    Standby(host);
    constexpr int kRepeats = 1201;
    for (int repeats = 0; AnyResourceOn(host); ++repeats) {
        if (repeats == kRepeats) {
            MarkFailed(host);
            HA_LOG(ERROR, "libcrm", "crm standby timeout (host: %s)", host);
            (void)BLIBCExec(HA_PKG_CRM, "-F", "node", "clearstate", host);
            return 0;
        }
        Standby(host);
        ::sleep(1);
    }
    if (HACrmHasFailedOps(HA_NODE_LOCAL) == 1) {
        HA_LOG(ERROR, "libcrm", "Local has failed CRM operation");
        return 0;
    }
    return 1;
}
