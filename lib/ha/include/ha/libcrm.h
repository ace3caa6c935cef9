// The pair's resources through the cluster resource manager's tools: the
// queries, the location constraints (rules) that keep DUMMY_START off a
// host, the cluster address, standby and the waits for the resources, and
// the unbinding of the other server.  Node types are those of ha/conf.h.
#pragma once

#include <set>
#include <string>

// Rules: location constraints forbidding DUMMY_START on a host.
enum : int {
    HA_RULE_SYNC_DONE = 0,
    HA_RULE_CONF_SYNC_DONE = 1,
    HA_RULE_SPACE_SYNC = 2,
    HA_RULE_SERV_FAIL = 3,
    HA_RULE_MEMSIZE = 4,
    HA_RULE_PING_SERVER = 5,
    HA_RULE_SB = 6,  // one per host: "RULE_SB_<host>"
    HA_RULE_VER_MISMATCH = 7,
    HA_RULE_TEMP = 8,
};
constexpr int HA_RULE_LAST = HA_RULE_TEMP;

// crm_resource's exit status when the resource runs nowhere.
constexpr int HA_CRM_NOT_RUNNING = 234;
// The cluster address agent runs while this flag file exists.
#define HA_SKIP_HOSTNAME_FLAG "/tmp/ha/skip_change_ha_hostname"
// A failed standby leaves "<this>-<host>" behind for the package.
#define HA_STANDBY_FAILED_MARK "/var/lib/ha/ha_standby_failed"

// A check of HACrmRunUntil: the answer for a name.
typedef int (*HACrmCheck)(const char *szName);

int HACrmIsManaged(const char *szResource);
int HACrmIsIPUnmanaged();
int HACrmHasTargetRole(const char *szResource);
int HACrmHasLocation(const char *szId);
// The constraint id of a rule (rule 6 needs the host) into a 1024-byte
// buffer; true when written.
bool HACrmRuleName(char *szBuf, int rule, const char *szHost);
// Runs argv (argv[0] the tool's path) up to 5 times, 3 seconds apart,
// until check(szName) answers expected: 1, or 0 after the last try.
int HACrmRunUntil(const char *szName, HACrmCheck check, int expected, char *const argv[]);
int HACrmSetIPManaged(int manage);
int HACrmManageIP();
int HACrmUnmanageIP();
// Starts (stop 0) or stops the cluster address; true when the agent exited 0.
bool HACrmRunIPAgent(int stop);
int HACrmRestartIP();
int HACrmHasFailedOps(int nodeType);
int HACrmNodeOnline(int nodeType);
int HACrmCleanState();
int HACrmSetConstraint(int add, int nodeType, int rule);
int HACrmHasConstraint(int nodeType, int rule);
int HACrmHasAnyConstraint(int nodeType);
int HACrmRemoveAllConstraints(int nodeType);
int HACrmIsNodeExist(int nodeType);
int HACrmBumpAdminEpoch();
// 1 when the resource runs on szHost (on any host when szHost is null).
int HACrmIsResourceOn(const char *szHost, const char *szResource);
int HACrmIsResourceRunning(const char *szResource);
int HACrmStandby(int nodeType);
int HACrmWaitLocalResources();

// The cluster's members that are not lost: their number, or -1 (the set
// is left as it was).
int HACrmListNodes(std::set<std::string> &nodes);
// Tells the other server to unbind, waits for it to leave and removes it
// from the cluster.  0, or -1 when it cannot start.
int HAUnbindRemote(const char *szArg);
