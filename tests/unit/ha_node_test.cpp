// Node status: the flags of "/tmp/ha/ha_node_status", the status derived
// from them, node types and hosts, sync log paths, the resource state and
// safe mode.
#include <gtest/gtest.h>
#include <syslog.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "../support/test_util.h"
#include "ha/conf.h"
#include "ha/ha_package.h"
#include "ha/node.h"
#include "sandbox.h"

using bren::sandbox::Root;
using bren::sandbox::RunResult;
using bren::test::WriteFile;

namespace {

void HaUp() {
    WriteFile("/tmp/.ha.running", "");
    WriteFile("/var/run/corosync.pid", std::to_string(::getpid()) + "\n");
    WriteFile("/var/run/pacemaker.pid", std::to_string(::getpid()) + "\n");
}

void HaDown() {
    ::unlink("/tmp/.ha.running");
    WriteFile("/tmp/.ha.not.running", "");
}

// ha.conf through its writer, so that the cache follows.
void Hosts(const char *host0, const char *host1) {
    ASSERT_EQ(HAConfSetValue(HA_CONF_HOST0, 0, host0), 0);
    ASSERT_EQ(HAConfSetValue(HA_CONF_HOST1, 0, host1), 0);
}

void Self(const char *name) { WriteFile("/tmp/.ha.hostname.original", std::string(name) + "\n"); }

const char kStatusFile[] =
    "h_online:ONLINE\n"
    "h_offun: OFFLINE UNCLEAN\n"
    "h_standby: ONLINE STANDBY\n"
    "h_offstand: OFFLINE STANDBY\n"
    "h_fail: ONFAIL ONLINE\n"
    "h_dup: OFFLINE\n"
    "h_pending: PENDING\n"
    "nocolon ONLINE\n"
    "h_case: online\n"
    "h_words: XONLINEX\n"
    "h_onun: ONLINE UNCLEAN\n"
    "h_off: OFFLINE\n"
    "h_onoff: ONLINE OFFLINE\n"
    "h_failoff: OFFLINE ONFAIL\n"
    "h_sb: STANDBY\n"
    "h_dup: ONLINE\n";

}  // namespace

// Node types: 0 none, 1 this server, 2 the other server, 3 the first host,
// 4 the second host.  Statuses: 0 unknown, 1 standalone, 2 none, 3 online,
// 4 warning_online, 5 warning_offline, 6 offline, 7 error.
SANDBOX_TEST(HaNode, FlagsAndStatus, [](Root &root) {
    root.File("/tmp/ha/ha_node_status", kStatusFile);
    root.File("/usr/bren/etc/packages/HighAvailability/ha.conf", "");
}) {
    HaUp();
    Self("other");
    const struct {
        const char *host;
        int flags, status;
    } rows[] = {
        {"h_online", 0x04, 3},
        {"h_offun", 0x0A, 6},
        {"h_standby", 0x14, 4},
        {"h_offstand", 0x18, 5},
        {"h_fail", 0x24, 7},
        {"h_dup", 0x04, 3},  // the later line counts
        {"h_pending", 0x40, 0},
        {"nocolon ONLINE", 0, 0},
        {"h_case", 0, 0},
        {"h_words", 0x04, 3},  // words are found as substrings
        {"h_absent", 0, 0},
        // UNCLEAN spares only an offline node its warning.
        {"h_onun", 0x06, 4},
        {"h_off", 0x08, 6},
        // ONFAIL before OFFLINE before ONLINE.
        {"h_onoff", 0x0C, 5},
        {"h_failoff", 0x28, 7},
        {"h_sb", 0x10, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.host);
        EXPECT_EQ(HAGetNodeStatusFlags(row.host), row.flags);
        Hosts(row.host, "h_online");
        EXPECT_EQ(HAGetNodeStatus(3), row.status);
        EXPECT_EQ(HAGetNodeStatus(4), 3);
    }
    EXPECT_EQ(HAGetNodeStatusFlags(nullptr), 0);
    ::unlink("/tmp/ha/ha_node_status");
    EXPECT_EQ(HAGetNodeStatusFlags("h_online"), 0);

    const char *names[] = {"unknown",        "standalone",      "none",    "online",
                           "warning_online", "warning_offline", "offline", "error"};
    for (int i = 0; i < 8; ++i) EXPECT_STREQ(HANodeStatusName(i), names[i]);
    EXPECT_STREQ(HANodeStatusName(8), "unknown");
    EXPECT_STREQ(HANodeStatusName(-1), "unknown");
}

SANDBOX_TEST(HaNode, TypesHostsAndLogPaths,
             [](Root &root) {
                 root.File("/tmp/ha/ha_node_status", "nodeA: OFFLINE\nnodeB: ONLINE\n");
                 root.File("/usr/bren/etc/packages/HighAvailability/ha.conf", "");
             },
             [](const RunResult &run, Root &) {
                 EXPECT_TRUE(run.HasLogContaining("[HA-WARN] node:")) << run.Describe();
                 EXPECT_TRUE(run.HasLogContaining("HA is not running"));
                 EXPECT_TRUE(run.HasLogContaining("Unknown node type"));
                 EXPECT_TRUE(run.HasLogContaining("Failed to get log prefix"));
                 EXPECT_TRUE(run.HasLogContaining("Failed to check node 1"));
                 EXPECT_TRUE(run.HasLogContaining("node:2. crmst:0x8"));
             }) {
    HaDown();
    EXPECT_EQ(HAGetNodeStatus(3), 1);
    EXPECT_EQ(HAGetNodeStatus(1), 1);
    EXPECT_EQ(HAGetNodeStatus(4), 2);
    EXPECT_EQ(HAGetNodeStatus(2), 2);
    EXPECT_EQ(HAGetNodeStatus(0), 0);
    char path[64];
    EXPECT_EQ(HAGetNodeLogPath(3, HA_NODE_LOG_BRENHA, path, sizeof path), -1);

    HaUp();
    Hosts("nodeA", "nodeB");
    Self("nodeB");
    // This machine is the second host.
    EXPECT_EQ(HAGetNodeStatus(1), 3);
    EXPECT_EQ(HAGetNodeStatus(2), 6);
    EXPECT_EQ(HAGetNodeStatus(5), 0);
    char host[64];
    ASSERT_EQ(HAGetNodeHost(1, host, sizeof host), 1);
    EXPECT_STREQ(host, "nodeB");
    ASSERT_EQ(HAGetNodeHost(2, host, sizeof host), 1);
    EXPECT_STREQ(host, "nodeA");
    EXPECT_EQ(HAGetNodeHost(5, host, sizeof host), 0);

    const struct {
        int type, kind;
        const char *path;  // nullptr: -1
    } rows[] = {
        {3, HA_NODE_LOG_BRENHA, "/var/lib/ha/sync/brenha_left.log"},
        {4, HA_NODE_LOG_BRENLOGSET, "/var/lib/ha/sync/brenlogset_right.log"},
        {1, HA_NODE_LOG_BRENHA, "/var/lib/ha/sync/brenha_right.log"},
        {2, HA_NODE_LOG_BRENLOGSET, "/var/lib/ha/sync/brenlogset_left.log"},
        {3, 2, nullptr},
        {0, HA_NODE_LOG_BRENHA, nullptr},
        {7, HA_NODE_LOG_BRENHA, nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + "/" + std::to_string(row.kind));
        std::memset(path, 0, sizeof path);
        EXPECT_EQ(HAGetNodeLogPath(row.type, row.kind, path, sizeof path), row.path ? 0 : -1);
        if (row.path) {
            EXPECT_STREQ(path, row.path);
        }
    }
    char small[20];
    EXPECT_EQ(HAGetNodeLogPath(3, HA_NODE_LOG_BRENHA, small, sizeof small), -1);

    // A machine named like neither host has no local or remote node.
    Self("stranger");
    EXPECT_EQ(HAGetNodeStatus(1), 0);
    EXPECT_EQ(HAGetNodeLogPath(1, HA_NODE_LOG_BRENHA, path, sizeof path), -1);
    EXPECT_EQ(HAGetNodeStatus(3), 6);

    // No second host configured.
    Self("nodeA");
    Hosts("nodeA", "");
    EXPECT_EQ(HAGetNodeStatus(2), 2);
    EXPECT_EQ(HAGetNodeStatus(4), 2);
    EXPECT_EQ(HAGetNodeHost(2, host, sizeof host), 0);
}

namespace {

// crm_resource --resource R --locate: "running on" lines for the hosts in
// /tmp/res/R, or exit 234 when R runs nowhere.
void Resources(Root &root) {
    root.File("/usr/bren/etc/packages/HighAvailability/ha.conf", "");
    root.File("/tmp/ha/ha_node_status", "nodeA: ONLINE\nnodeB: ONLINE\n");
    root.StandInScript("/var/packages/HighAvailability/target/usr/bin/crm_resource",
                       "[ -s /tmp/res/$2 ] || exit 234\n"
                       "while read h; do echo \"resource $2 is running on: $h\"; done < /tmp/res/$2\n");
}

void RunsOn(const char *resource, const char *hosts) {
    WriteFile(std::string("/tmp/res/") + resource, hosts);
}

}  // namespace

SANDBOX_TEST(HaNode, ResourceState, Resources) {
    std::filesystem::create_directories("/tmp/res");
    HaDown();
    EXPECT_EQ(HAGetNodeResourceState(1), 0);
    EXPECT_EQ(HAIsSafeMode(), 0);
    HaUp();
    Hosts("nodeA", "nodeB");
    Self("nodeA");

    EXPECT_EQ(HAGetNodeResourceState(1), 3);
    RunsOn("CONF_SYNC", "nodeA\n");
    RunsOn("INFO_SET", "nodeA\n");
    RunsOn("CHECKPOINT_LAST", "nodeB\nnodeA\n");
    EXPECT_EQ(HAGetNodeResourceState(1), 3);
    RunsOn("DRBD", "nodeA\n");
    EXPECT_EQ(HAGetNodeResourceState(1), 2);
    EXPECT_EQ(HAGetNodeResourceState(2), 3);
    RunsOn("DUMMY_START", "nodeA\n");
    EXPECT_EQ(HAGetNodeResourceState(1), 4);
    RunsOn("DUMMY_END", "nodeB\n");
    EXPECT_EQ(HAGetNodeResourceState(1), 4);
    EXPECT_EQ(HAGetNodeResourceState(2), 1);
    RunsOn("DUMMY_END", "nodeA\n");
    EXPECT_EQ(HAGetLocalResourceState(), 1);
    EXPECT_EQ(HAGetNodeResourceState(3), 0);

    // Only an online node has resources.
    WriteFile("/tmp/ha/ha_node_status", "nodeA: ONLINE STANDBY\n");
    EXPECT_EQ(HAGetNodeResourceState(1), 0);
    // Safe mode answers before the node's status.
    WriteFile("/var/lib/ha/ha.safemode.info", "");
    EXPECT_EQ(HAGetNodeResourceState(1), 5);
    EXPECT_EQ(HAGetNodeResourceState(2), 5);
    EXPECT_EQ(HAIsSafeMode(), 1);
    HaDown();
    EXPECT_EQ(HAIsSafeMode(), 0);
    HaUp();
    ::unlink("/var/lib/ha/ha.safemode.info");
    std::filesystem::create_directories("/var/lib/ha/ha.safemode.info");
    EXPECT_EQ(HAIsSafeMode(), 0);
}
