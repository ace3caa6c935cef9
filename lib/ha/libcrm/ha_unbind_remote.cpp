#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <set>
#include <string>

#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/ha_package.h"
#include "ha/internal.h"
#include "ha/libcrm.h"
#include "ha/node.h"
#include "ha/util.h"
#include "libcrm/libcrm_internal.h"

namespace {

using bren::ha::crm::kTextMax;
using bren::ha::crm::Run;

constexpr int kWaitTests = 302;

void WaitOffline(const char *host) {
    for (int i = 0; i < kWaitTests; ++i) {
        const int status = HAGetNodeStatus(HA_NODE_REMOTE);
        if (i % 30 == 0) HA_LOG(NOTICE, "libcrm", "waiting remote offline:%s:%d....", host, status);
        if (status != HA_NODE_ONLINE && status != HA_NODE_WARNING_ONLINE) return;
        if (i + 1 < kWaitTests) ::sleep(1);
    }
    HA_LOG(ERROR, "libcrm", "Timed out on waiting remote offline: %s", host);
}

void WaitLost(const char *host) {
    for (int i = 0; i < kWaitTests; ++i) {
        if (i % 30 == 0) HA_LOG(NOTICE, "libcrm", "waiting remote lost:%s...", host);
        std::set<std::string> nodes;
        if (HACrmListNodes(nodes) < 0) {
            HA_LOG(ERROR, "libcrm", "Failed to get all locations");
            return;
        }
        if (!nodes.count(host)) return;
        if (i + 1 < kWaitTests) ::sleep(1);
    }
    HA_LOG(ERROR, "libcrm", "Timed out on waiting remote lost: %s", host);
}

// Every trace of the host in the membership and the information base; the
// tools' statuses are not looked at, the member list decides.
void RemoveTraces(const char *host, const char *nodeId) {
    char nodeXml[kTextMax];
    char stateXml[kTextMax];
    char member[kTextMax];
    Run({HA_PKG_CRM, "-F", "node", "fence", host});
    Run({HA_PKG_CRM, "-F", "node", "clearstate", host});
    Run({HA_PKG_CRM, "node", "delete", host});
    Run({HA_PKG_CRM_NODE, "-R", nodeId, "--force"});
    if (HASnprintf(nodeXml, sizeof nodeXml, "<node uname=\"%s\"/>", host) >= 0) {
        Run({HA_PKG_CIBADMIN, "--delete", "--obj_type", "nodes", "--crm_xml", nodeXml});
    }
    if (HASnprintf(stateXml, sizeof stateXml, "<node_state uname=\"%s\"/>", host) >= 0) {
        Run({HA_PKG_CIBADMIN, "--delete", "--obj_type", "status", "--crm_xml", stateXml});
    }
    if (HASnprintf(member, sizeof member, "runtime.totem.pg.mrp.srp.members.%s", host) >= 0) {
        Run({HA_PKG_COROSYNC_OBJCTL, "-d", member});
    }
}

// true when the host stayed out of the member list for 30 seconds.
bool StaysRemoved(const char *host) {
    std::set<std::string> nodes;
    if (HACrmListNodes(nodes) < 0) {
        HA_LOG(ERROR, "libcrm", "Failed to get all locations");
        return false;
    }
    if (nodes.count(host)) return false;
    ::sleep(30);
    if (HACrmListNodes(nodes) < 0) HA_LOG(ERROR, "libcrm", "Failed to get all locations");
    return !nodes.count(host);
}

void Remove(const char *host, const char *nodeId) {
    constexpr int kAttempts = 12;
    for (int attempt = 1;; ++attempt) {
        RemoveTraces(host, nodeId);
        if (StaysRemoved(host)) return;
        if (attempt == kAttempts) {
            HA_LOG(ERROR, "libcrm", "Timed out on waiting remote info deleted: %s", host);
            return;
        }
        ::sleep(30);
    }
}

int Unbind(const char *szArg) {
    char host[HA_HOSTNAME_MAX] = {};
    // A name that could carry markup or options into the tools counts as
    // none.
    if (bren::ha::conf::ReadHostName(HA_CONF_REMOTE_HOST, host, sizeof host) != 0) {
        HA_LOG(ERROR, "libcrm", "Failed to get remote hostname");
        return -1;
    }
    if (!host[0]) {
        HA_LOG(WARN, "libcrm", "No remote already");
        return -1;
    }
    char message[kTextMax];
    if (!szArg || HASnprintf(message, sizeof message, "UNBIND  %s", szArg) < 0) {
        HA_LOG(ERROR, "libcrm", "Failed to prepare ais msg [%s]", szArg ? szArg : "");
        return -1;
    }
    char drbdIp[20] = {};
    if (HAConfGetValue(HA_CONF_REMOTE_DRBD_IP, 0, drbdIp, sizeof drbdIp) != 0) {
        HA_LOG(ERROR, "libcrm", "Failed to get remote hostname");
        return -1;
    }
    // The messaging layer knows the servers by their replication addresses
    // 169.254.1.1 and 169.254.1.2, read as little-endian numbers.
    const char *nodeId = std::strcmp(drbdIp, "169.254.1.1") == 0 ? "16907945" : "33685161";
    Run({HA_PKG_CRM_NODE, "--node", host, "--mesg", message});
    WaitOffline(host);
    WaitLost(host);
    Remove(host, nodeId);
    return 0;
}

}  // namespace

int HAUnbindRemote(const char *szArg) {
    HA_LOG(WARN, "libcrm", "HAUnbindRemote");
    int result;
    try {
        result = Unbind(szArg);
    } catch (const std::bad_alloc &) {
        result = -1;
    }
    // Whatever happened, no rule may keep the start sequence off the
    // server that is gone.
    HACrmRemoveAllConstraints(HA_NODE_REMOTE);
    return result;
}
