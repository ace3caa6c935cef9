// `updater -k pre` and `-k post` in a sandbox machine: which actions the
// installed build selects, how the virtual-machine cluster's preparation
// ends the pre run, and the post run's rollback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ha/ccc.h"
#include "ha/ha_package.h"
#include "hook/hook.h"
#include "sandbox.h"

using namespace bren::sandbox;

namespace {

StandInAnswer Answer(int exitStatus, const std::string &out = "") {
    StandInAnswer a;
    a.exitStatus = exitStatus;
    a.stdoutText = out;
    return a;
}

// A machine booted from its disk; build nullptr: no release description.
void Machine(Root &root, const char *build) {
    root.File("/initrd", "");
    root.Directory("/var/log");
    root.Directory("/etc.defaults");
    if (build) root.File("/etc.defaults/VERSION", std::string("buildnumber=\"") + build + "\"\n");
}

// A running virtual-machine cluster that this release is incompatible
// with, of three hosts; the preparer exits with `prepared`.
void Cluster(Root &root, int prepared) {
    root.File("/usr/bren/etc/ccc/cccinfo.conf", "runccc=\"yes\"\n");
    root.StandInScript("/var/packages/Virtualization/target/bin/brenccctool",
                       "[ \"$1\" = --cluster-size ] && exit 3\nexit 0\n");
    root.StandIn("/usr/bren/bin/brencccupgradeprepare", Answer(prepared));
}

// The active node of a healthy pair with the built-in HA tools.
void ActiveNode(Root &root) {
    root.File("/tmp/.ha.running", "");
    root.File("/tmp/ha_role_active", "");
    root.StandIn("/usr/bren/brenha/sbin/brenha", Answer(0, "degraded\n"));
}

}  // namespace

TEST(HookRun, InstalledBuildSelectsTheVersionedActions) {
    const struct {
        const char *build;
        bool vault;  // pre-hook 5, up to build 23722
        bool kpti;   // pre-hook 6, up to build 25000
    } cases[] = {
        {"23722", true, true}, {"23723", false, true}, {"25000", false, true}, {"25001", false, false}, {nullptr, true, true},
        {"025001", false, false},  // base 10, a leading zero makes no octal number
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.build ? c.build : "no VERSION");
        Root root;
        Machine(root, c.build);
        RunResult r = root.Run({kUpdater, "-k", "pre"});
        // The key vault cannot be mounted here: a soft failure.
        ASSERT_TRUE(r.Exited(0)) << r.Describe();
        EXPECT_EQ(r.HasLog("execute hook action for version: 23722"), c.vault) << r.Describe();
        EXPECT_EQ(r.HasLog("UpdateBrenPKIVaultKey fail (open)"), c.vault);
        EXPECT_EQ(r.HasLog("failed to execute action: 23722"), c.vault);
        EXPECT_EQ(r.HasLog("execute hook action for version: 25000"), c.kpti);
        EXPECT_EQ(r.HasLog("Failed to get buildnum from /etc.defaults/VERSION"), c.build == nullptr);
        EXPECT_FALSE(r.HasLogContaining("interruptted"));
    }
}

TEST(HookRun, ClusterPreparationCodesStopThePreRun) {
    const struct {
        int prepared;  // the preparer's exit status
        int status;    // of `updater -k pre`
    } cases[] = {{0, 0}, {1, 0}, {2, 56}, {3, 58}, {5, 57}, {255, 57}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prepared);
        Root root;
        Machine(root, "23000");
        Cluster(root, c.prepared);
        ActiveNode(root);
        RunResult r = root.Run({kUpdater, "-k", "pre"});
        EXPECT_TRUE(r.Exited(c.status)) << r.Describe();
        EXPECT_EQ(root.Calls("/usr/bren/bin/brencccupgradeprepare").size(), 1u);
        // The HA peer is prepared only after the cluster.
        EXPECT_EQ(root.Calls("/usr/bren/brenha/sbin/brenha").empty(), c.status != 0);
        EXPECT_EQ(r.HasLog("upgrade flow is interruptted by hard type pre-hook, err=" + std::to_string(c.status)),
                  c.status != 0)
            << r.Describe();
    }
}

TEST(HookRun, PassiveNodeLeavesTheClusterToTheActiveOne) {
    Root root;
    Machine(root, "23000");
    Cluster(root, 2);
    root.File("/tmp/.ha.running", "");
    root.StandIn("/usr/bren/brenha/sbin/brenha");
    RunResult r = root.Run({kUpdater, "-k", "pre"});
    EXPECT_TRUE(r.Exited(0)) << r.Describe();
    EXPECT_TRUE(r.HasLog("Passvie node for BHA, skip virtualization analyze"));
    EXPECT_TRUE(root.Calls("/usr/bren/bin/brencccupgradeprepare").empty());
    EXPECT_TRUE(root.Calls("/usr/bren/brenha/sbin/brenha").empty());
}

TEST(HookRun, PostRunRollsTheClusterBackAndAlwaysSucceeds) {
    const struct {
        bool running;
        bool tool;
        bool failed;
    } cases[] = {{true, true, false}, {true, false, true}, {false, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.running ? "running" : "stopped") + (c.tool ? " with tool" : " without tool"));
        Root root;
        Machine(root, "30000");
        if (c.running) root.File("/usr/bren/etc/ccc/cccinfo.conf", "runccc=\"yes\"\n");
        if (c.tool) root.StandIn("/var/packages/Virtualization/target/bin/brenccctool");
        RunResult r = root.Run({kUpdater, "-k", "post"});
        EXPECT_TRUE(r.Exited(0)) << r.Describe();
        const auto calls =
            c.tool ? root.Calls("/var/packages/Virtualization/target/bin/brenccctool") : std::vector<StandInCall>{};
        if (c.running && c.tool) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].args, std::vector<std::string>{"--vks-upgrade-prepare-rollback"});
        } else {
            EXPECT_TRUE(calls.empty());
        }
        EXPECT_EQ(r.HasLog("Failed to rollback upgrade prepare, ret: -1"), c.failed) << r.Describe();
        EXPECT_EQ(r.HasLog("post-hook of version 0 failed, err=255"), c.failed);
    }
}
