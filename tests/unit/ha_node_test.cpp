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

using bren::sandbox::ExpectInnerPassed;
using bren::sandbox::InSandbox;
using bren::sandbox::Root;
using bren::test::WriteFile;

namespace {

void HaUp() {
    WriteFile(HA_STATE_RUNNING, "");
    WriteFile(HA_STATE_COROSYNC_PID, std::to_string(::getpid()) + "\n");
    WriteFile(HA_STATE_PACEMAKER_PID, std::to_string(::getpid()) + "\n");
}

void HaDown() {
    ::unlink(HA_STATE_RUNNING);
    WriteFile(HA_STATE_NOT_RUNNING, "");
}

// ha.conf through its writer, so that the cache follows.
void Hosts(const char *host0, const char *host1) {
    ASSERT_EQ(HAConfSetValue(HA_CONF_HOST0, 0, host0), 0);
    ASSERT_EQ(HAConfSetValue(HA_CONF_HOST1, 0, host1), 0);
}

void Self(const char *name) { WriteFile(HA_STATE_HOSTNAME_ORIGINAL_TMP, std::string(name) + "\n"); }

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

SANDBOX_TEST(HaNode, FlagsAndStatus, [](Root &root) {
    root.File(HA_STATE_NODE_STATUS, kStatusFile);
    root.File(HA_CONF_MASTER, "");
}) {
    HaUp();
    Self("other");
    const struct {
        const char *host;
        int flags, status;
    } rows[] = {
        {"h_online", 0x04, HA_NODE_ONLINE},
        {"h_offun", 0x0A, HA_NODE_OFFLINE},
        {"h_standby", 0x14, HA_NODE_WARNING_ONLINE},
        {"h_offstand", 0x18, HA_NODE_WARNING_OFFLINE},
        {"h_fail", 0x24, HA_NODE_ERROR},
        {"h_dup", 0x04, HA_NODE_ONLINE},  // the later line counts
        {"h_pending", 0x40, HA_NODE_UNKNOWN},
        {"nocolon ONLINE", 0, HA_NODE_UNKNOWN},
        {"h_case", 0, HA_NODE_UNKNOWN},
        {"h_words", 0x04, HA_NODE_ONLINE},  // words are found as substrings
        {"h_absent", 0, HA_NODE_UNKNOWN},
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
        EXPECT_EQ(HAGetNodeStatus(HA_NODE_HOST0), row.status);
        EXPECT_EQ(HAGetNodeStatus(HA_NODE_HOST1), HA_NODE_ONLINE);
    }
    EXPECT_EQ(HAGetNodeStatusFlags(nullptr), 0);
    ::unlink(HA_STATE_NODE_STATUS);
    EXPECT_EQ(HAGetNodeStatusFlags("h_online"), 0);

    const char *names[] = {"unknown",        "standalone",      "none",    "online",
                           "warning_online", "warning_offline", "offline", "error"};
    for (int i = 0; i < 8; ++i) EXPECT_STREQ(HANodeStatusName(i), names[i]);
    EXPECT_STREQ(HANodeStatusName(8), "unknown");
    EXPECT_STREQ(HANodeStatusName(-1), "unknown");
}

TEST(HaNode, TypesHostsAndLogPaths) {
    if (InSandbox()) {
        HaDown();
        EXPECT_EQ(HAGetNodeStatus(HA_NODE_HOST0), HA_NODE_STANDALONE);
        EXPECT_EQ(HAGetNodeStatus(HA_NODE_LOCAL), HA_NODE_STANDALONE);
        EXPECT_EQ(HAGetNodeStatus(HA_NODE_HOST1), HA_NODE_NO_HOST);
        EXPECT_EQ(HAGetNodeStatus(HA_NODE_REMOTE), HA_NODE_NO_HOST);
        EXPECT_EQ(HAGetNodeStatus(HA_NODE_NONE), HA_NODE_UNKNOWN);
        char path[64];
        EXPECT_EQ(HAGetNodeLogPath(HA_NODE_HOST0, HA_NODE_LOG_BRENHA, path, sizeof path), -1);

        HaUp();
        Hosts("nodeA", "nodeB");
        Self("nodeB");
        // This machine is the second host.
        EXPECT_EQ(HAGetNodeStatus(HA_NODE_LOCAL), HA_NODE_ONLINE);
        EXPECT_EQ(HAGetNodeStatus(HA_NODE_REMOTE), HA_NODE_OFFLINE);
        EXPECT_EQ(HAGetNodeStatus(5), HA_NODE_UNKNOWN);
        char host[64];
        ASSERT_EQ(HAGetNodeHost(HA_NODE_LOCAL, host, sizeof host), 1);
        EXPECT_STREQ(host, "nodeB");
        ASSERT_EQ(HAGetNodeHost(HA_NODE_REMOTE, host, sizeof host), 1);
        EXPECT_STREQ(host, "nodeA");
        EXPECT_EQ(HAGetNodeHost(5, host, sizeof host), 0);

        const struct {
            int type, kind;
            const char *path;  // nullptr: -1
        } rows[] = {
            {HA_NODE_HOST0, HA_NODE_LOG_BRENHA, "/var/lib/ha/sync/brenha_left.log"},
            {HA_NODE_HOST1, HA_NODE_LOG_BRENLOGSET, "/var/lib/ha/sync/brenlogset_right.log"},
            {HA_NODE_LOCAL, HA_NODE_LOG_BRENHA, "/var/lib/ha/sync/brenha_right.log"},
            {HA_NODE_REMOTE, HA_NODE_LOG_BRENLOGSET, "/var/lib/ha/sync/brenlogset_left.log"},
            {HA_NODE_HOST0, 2, nullptr},
            {HA_NODE_NONE, HA_NODE_LOG_BRENHA, nullptr},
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
        EXPECT_EQ(HAGetNodeLogPath(HA_NODE_HOST0, HA_NODE_LOG_BRENHA, small, sizeof small), -1);

        // A machine named like neither host has no local or remote node.
        Self("stranger");
        EXPECT_EQ(HAGetNodeStatus(HA_NODE_LOCAL), HA_NODE_UNKNOWN);
        EXPECT_EQ(HAGetNodeLogPath(HA_NODE_LOCAL, HA_NODE_LOG_BRENHA, path, sizeof path), -1);
        EXPECT_EQ(HAGetNodeStatus(HA_NODE_HOST0), HA_NODE_OFFLINE);

        // No second host configured.
        Self("nodeA");
        Hosts("nodeA", "");
        EXPECT_EQ(HAGetNodeStatus(HA_NODE_REMOTE), HA_NODE_NO_HOST);
        EXPECT_EQ(HAGetNodeStatus(HA_NODE_HOST1), HA_NODE_NO_HOST);
        EXPECT_EQ(HAGetNodeHost(HA_NODE_REMOTE, host, sizeof host), 0);
        return;
    }
    Root root;
    root.File(HA_STATE_NODE_STATUS, "nodeA: OFFLINE\nnodeB: ONLINE\n");
    root.File(HA_CONF_MASTER, "");
    const auto run = root.RunSelf();
    ASSERT_TRUE(ExpectInnerPassed(run));
    EXPECT_TRUE(run.HasLogContaining("[HA-WARN] node:")) << run.Describe();
    EXPECT_TRUE(run.HasLogContaining("HA is not running"));
    EXPECT_TRUE(run.HasLogContaining("Unknown node type"));
    EXPECT_TRUE(run.HasLogContaining("Failed to get log prefix"));
    EXPECT_TRUE(run.HasLogContaining("Failed to check node 1"));
    EXPECT_TRUE(run.HasLogContaining("node:2. crmst:0x8"));
}

namespace {

// crm_resource --resource R --locate: "running on" lines for the hosts in
// /tmp/res/R, or exit 234 when R runs nowhere.
void Resources(Root &root) {
    root.File(HA_CONF_MASTER, "");
    root.File(HA_STATE_NODE_STATUS, "nodeA: ONLINE\nnodeB: ONLINE\n");
    root.StandInScript(HA_PKG_CRM_RESOURCE,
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
    EXPECT_EQ(HAGetNodeResourceState(HA_NODE_LOCAL), HA_RESOURCE_NONE);
    EXPECT_EQ(HAIsSafeMode(), 0);
    HaUp();
    Hosts("nodeA", "nodeB");
    Self("nodeA");

    EXPECT_EQ(HAGetNodeResourceState(HA_NODE_LOCAL), HA_RESOURCE_OTHER);
    RunsOn("CONF_SYNC", "nodeA\n");
    RunsOn("INFO_SET", "nodeA\n");
    RunsOn("CHECKPOINT_LAST", "nodeB\nnodeA\n");
    EXPECT_EQ(HAGetNodeResourceState(HA_NODE_LOCAL), HA_RESOURCE_OTHER);
    RunsOn("DRBD", "nodeA\n");
    EXPECT_EQ(HAGetNodeResourceState(HA_NODE_LOCAL), HA_RESOURCE_SYNCED);
    EXPECT_EQ(HAGetNodeResourceState(HA_NODE_REMOTE), HA_RESOURCE_OTHER);
    RunsOn("DUMMY_START", "nodeA\n");
    EXPECT_EQ(HAGetNodeResourceState(HA_NODE_LOCAL), HA_RESOURCE_STARTING);
    RunsOn("DUMMY_END", "nodeB\n");
    EXPECT_EQ(HAGetNodeResourceState(HA_NODE_LOCAL), HA_RESOURCE_STARTING);
    EXPECT_EQ(HAGetNodeResourceState(HA_NODE_REMOTE), HA_RESOURCE_END);
    RunsOn("DUMMY_END", "nodeA\n");
    EXPECT_EQ(HAGetLocalResourceState(), HA_RESOURCE_END);
    EXPECT_EQ(HAGetNodeResourceState(HA_NODE_HOST0), HA_RESOURCE_NONE);

    // Only an online node has resources.
    WriteFile(HA_STATE_NODE_STATUS, "nodeA: ONLINE STANDBY\n");
    EXPECT_EQ(HAGetNodeResourceState(HA_NODE_LOCAL), HA_RESOURCE_NONE);
    // Safe mode answers before the node's status.
    WriteFile(HA_STATE_SAFEMODE_INFO, "");
    EXPECT_EQ(HAGetNodeResourceState(HA_NODE_LOCAL), HA_RESOURCE_SAFEMODE);
    EXPECT_EQ(HAGetNodeResourceState(HA_NODE_REMOTE), HA_RESOURCE_SAFEMODE);
    EXPECT_EQ(HAIsSafeMode(), 1);
    HaDown();
    EXPECT_EQ(HAIsSafeMode(), 0);
    HaUp();
    ::unlink(HA_STATE_SAFEMODE_INFO);
    std::filesystem::create_directories(HA_STATE_SAFEMODE_INFO);
    EXPECT_EQ(HAIsSafeMode(), 0);
}
