#include <unistd.h>

#include "core/proc.h"
#include "ha/ha.h"
#include "ha/ha_package.h"
#include "ha/libcrm.h"
#include "ha/node.h"
#include "ha/util.h"
#include "libcrm/libcrm_internal.h"

namespace {

void Online(const char *host) {
    (void)BLIBCExecl(HA_PKG_CRM, PROC_FORK_DEFAULT, "node", "online", host, static_cast<const char *>(nullptr));
}

}  // namespace

int HACrmNodeOnline(int nodeType) {
    char host[HA_HOSTNAME_MAX] = {};
    if (!bren::ha::crm::NodeHost(nodeType, host)) return 1;
    int status = HAGetNodeStatus(nodeType);
    if (status <= HA_NODE_ONLINE) {
        HA_LOG(DEBUG, "libcrm", "Remote node is online");
        return 1;
    }
    (void)BLIBCExecl(HA_PKG_CRM, PROC_FORK_DEFAULT, "-F", "node", "clearstate", host,
                     static_cast<const char *>(nullptr));
    Online(host);
    status = HAGetNodeStatus(nodeType);
    for (int n = 0;; ++n) {
        if (status == HA_NODE_ONLINE) {
            // Online must hold for a while before it counts.
            ::sleep(10);
            status = HAGetNodeStatus(nodeType);
            if (status == HA_NODE_ONLINE) return 1;
            HA_LOG(NOTICE, "libcrm", "node online retry: %d", n);
            if (n == 3) Online(host);
        } else if (status <= HA_NODE_NO_HOST) {
            return 1;
        }
        if (n == 4) {
            HA_LOG(ERROR, "libcrm", "node online timeout: %d", status);
            return 1;
        }
        ::sleep(10);
        Online(host);
        status = HAGetNodeStatus(nodeType);
    }
}
