// The virtual-machine cluster checks: the compatibility decision, the soft
// and hard pre-upgrade checks, the preparation's tool search and the
// cluster state read with root's rights.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/test_util.h"
#include "ha/ccc.h"
#include "sandbox.h"

using bren::sandbox::Root;
using bren::sandbox::RunResult;
using bren::test::ReadAll;

namespace {

constexpr const char *kAbsent = nullptr;

void WriteFile(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

void Remove(const std::string &path) { std::remove(path.c_str()); }

// The installed system's build and small-fix numbers (kAbsent: no such key).
void Installed(const char *build, const char *smallFix = kAbsent) {
    std::string text = "majorversion=\"7\"\n";
    if (build) text += std::string("buildnumber=\"") + build + "\"\n";
    if (smallFix) text += std::string("smallfixnumber=\"") + smallFix + "\"\n";
    WriteFile("/etc.defaults/VERSION", text);
}

// Each tool stand-in appends "<name> <args>" to /tmp/ran and exits with the
// number in /tmp/rc.<name><first argument> (0 when there is none).
std::string ToolScript(const std::string &name) {
    return "echo \"" + name + " $*\" >> /tmp/ran\n"
           "f=\"/tmp/rc." + name + "$1\"\n"
           "if [ -f \"$f\" ]; then exit $(cat \"$f\"); fi\n"
           "exit 0\n";
}

void Tools(Root &root) {
    root.Directory("/etc.defaults");
    root.StandInScript("/var/packages/Virtualization/target/bin/brenccctool", ToolScript("tool"));
    root.StandInScript("/var/packages/Virtualization/target/bin/brencccguest", ToolScript("guest"));
    root.StandInScript("/usr/bren/bin/brencccupgradeprepare", ToolScript("sysprep"));
    root.StandInScript("/var/packages/Virtualization/target/bin/brencccupgradeprepare", ToolScript("pkgprep"));
    root.Directory("/usr/bren/etc/ccc");
}

// A tool taken away (renamed aside) or given back.
void ToolPresent(const char *path, bool present) {
    const std::string aside = std::string(path) + ".aside";
    struct stat st;
    const bool now = ::stat(path, &st) == 0;
    if (present && !now) {
        ASSERT_EQ(::rename(aside.c_str(), path), 0) << path;
    }
    if (!present && now) {
        ASSERT_EQ(::rename(path, aside.c_str()), 0) << path;
    }
}

void ExitCode(const std::string &tool, const std::string &arg, int code) {
    WriteFile("/tmp/rc." + tool + arg, std::to_string(code) + "\n");
}

void ClearRuns() {
    Remove("/tmp/ran");
    for (const char *f : {"/tmp/rc.tool--cluster-size", "/tmp/rc.tool--is-all-vm-stop-in-cluster",
                          "/tmp/rc.tool--vks-upgrade-prepare", "/tmp/rc.sysprep", "/tmp/rc.pkgprep"})
        Remove(f);
}

// Cluster state of one table row.
struct State {
    const char *build = "23000";  // below the built-in record: incompatible
    bool upgrading = false;       // the package's incompatible-upgrade marker
    bool force = false;           // the force file
    bool tool = true;             // the cluster tool is installed
    int clusterSize = 3;
    int allStopped = 0;
};

void Apply(const State &s) {
    ClearRuns();
    Installed(s.build, "0");
    if (s.upgrading) {
        WriteFile("/usr/bren/etc/ccc/incompatible.upgrading", "");
    } else {
        Remove("/usr/bren/etc/ccc/incompatible.upgrading");
    }
    if (s.force) {
        WriteFile("/tmp/.ccc.force.incompatible.upgrade", "");
    } else {
        Remove("/tmp/.ccc.force.incompatible.upgrade");
    }
    ToolPresent("/var/packages/Virtualization/target/bin/brenccctool", s.tool);
    ExitCode("tool", "--cluster-size", s.clusterSize);
    ExitCode("tool", "--is-all-vm-stop-in-cluster", s.allStopped);
}

// A check's answer, and the tool calls it made, in one cluster state.
struct CheckRow {
    State state;
    int result;
    const char *ran;  // the tool calls, in order
};

void ExpectRows(int (*check)(), const std::vector<CheckRow> &rows) {
    int row = 0;
    for (const CheckRow &c : rows) {
        Apply(c.state);
        EXPECT_EQ(check(), c.result) << "row " << row;
        EXPECT_EQ(ReadAll("/tmp/ran"), c.ran) << "row " << row;
        ++row;
    }
}

}  // namespace

SANDBOX_TEST(
    CccCompatibility, BuildAgainstTheRecord, [](Root &root) { root.Directory("/etc.defaults"); },
    [](const RunResult &r, Root &) {
        EXPECT_EQ(r.LogsMatching("^use compatibility\\.record\\.overwrite\\.qc 30000:2$").size(), 4u) << r.Describe();
        EXPECT_FALSE(r.LogsMatching("^Get buildnumber fail\\[0x").empty());
        EXPECT_FALSE(r.LogsMatching("^Get smallfixnumber fail\\[0x").empty());
        // Every line of the checks carries the one source name.
        for (const auto &rec : r.logs) {
            EXPECT_EQ(rec.message.rfind("ccc.cpp:", 0), 0u) << rec.message;
            EXPECT_EQ(rec.severity, LOG_ERR) << rec.message;
        }
    }) {
    struct Case {
        const char *build;
        const char *smallFix;
        const char *override;  // content of the override file; kAbsent: none
        int result;
    } cases[] = {
        {"23526", "0", kAbsent, 2},
        {"23527", "0", kAbsent, 0},
        {"23527", kAbsent, kAbsent, 0},  // no small-fix number counts as 0
        {"23528", "0", kAbsent, 0},
        {"-5", "0", kAbsent, 2},          // signed comparisons
        {kAbsent, "0", kAbsent, 1},       // no build number: cannot tell
        {"", "0", kAbsent, 1},
        {"30000", "1", "vernum_compatible=\"30000\"\ncritnum_compatible=\"2\"\n", 2},
        {"30000", "2", "vernum_compatible=\"30000\"\ncritnum_compatible=\"2\"\n", 0},
        {"29999", "9", "vernum_compatible=\"30000\"\ncritnum_compatible=\"2\"\n", 2},
        {"30001", "0", "vernum_compatible=\"30000\"\ncritnum_compatible=\"2\"\n", 0},
        // Half an override, or an empty value, leaves the built-in record.
        {"24000", "0", "vernum_compatible=\"30000\"\n", 0},
        {"24000", "0", "critnum_compatible=\"5\"\n", 0},
        {"24000", "0", "vernum_compatible=\"30000\"\ncritnum_compatible=\"\"\n", 0},
        {"23000", "0", "vernum_compatible=\"30000\"\n", 2},
    };
    for (const auto &c : cases) {
        Installed(c.build, c.smallFix);
        if (c.override) {
            WriteFile("/tmp/ccc.compatibility.record.overwrite.qc", c.override);
        } else {
            Remove("/tmp/ccc.compatibility.record.overwrite.qc");
        }
        EXPECT_EQ(CCCCheckCompatibleVersion(), c.result)
            << "build " << (c.build ? c.build : "(none)") << " override " << (c.override ? c.override : "(none)");
    }
    // Only a regular file overrides.
    Remove("/tmp/ccc.compatibility.record.overwrite.qc");
    ASSERT_EQ(::mkdir("/tmp/ccc.compatibility.record.overwrite.qc", 0755), 0);
    Installed("24000", "0");
    EXPECT_EQ(CCCCheckCompatibleVersion(), 0);

    int a = 0;
    int b = 0;
    EXPECT_EQ(CCCGetVersionNumber(nullptr, &b), -1);
    EXPECT_EQ(CCCGetVersionNumber(&a, nullptr), -1);
    EXPECT_EQ(CCCGetCompatibilityRecord(nullptr, &b), -1);
    EXPECT_EQ(CCCGetCompatibilityRecord(&a, nullptr), -1);
}

SANDBOX_TEST(CccSoftCheck, Table, Tools, [](const RunResult &r, Root &) {
    for (const char *line : {"CCC host upgrade pre-softchecking...",
                             "Cluster is already under incompatible upgrading during pre-softcheck",
                             "Failed to check compatible version [1]",
                             "Old package version, skip softcheck cluster size", "Failed to softcheck cluster size",
                             "Cluster has 3 member, need to softcheck", "Cluster has 2 member, need to softcheck"})
        EXPECT_TRUE(r.HasLog(line)) << line << "\n" << r.Describe();
}) {
    ExpectRows(CCCUpgradePreSoftCheck, {
        {{.upgrading = true}, 0, ""},
        {{.build = "24000"}, 0, ""},
        {{.build = kAbsent}, -1, ""},
        {{.tool = false}, -1, ""},
        {{.clusterSize = 1}, 0, "tool --cluster-size\n"},
        {{.clusterSize = 255}, -1, "tool --cluster-size\n"},
        {{.clusterSize = 0}, 1, "tool --cluster-size\n"},
        {{.clusterSize = 3}, 1, "tool --cluster-size\n"},
        // The force file makes a compatible release take the incompatible path.
        {{.build = "24000", .force = true, .clusterSize = 2}, 1, "tool --cluster-size\n"},
        {{.build = "24000", .force = true, .clusterSize = 1}, 0, "tool --cluster-size\n"},
    });
}

SANDBOX_TEST(CccHardCheck, Table, Tools, [](const RunResult &r, Root &) {
    for (const char *line : {"CCC host upgrade pre-hardchecking...",
                             "Cluster is already under incompatible upgrading during pre-hardcheck",
                             "New version VKS is INCOMPATIBLE", "Old package version, skip check cluster size",
                             "Failed to check cluster size", "Cluster has 3 member, need to check all vm stop",
                             "Cluster is not health during precheck", "Some vm are still running during precheck",
                             "Old package version, skip check all vm stop", "Unknown error 7 during precheck vm stop"})
        EXPECT_TRUE(r.HasLog(line)) << line << "\n" << r.Describe();
}) {
    ExpectRows(CCCUpgradePreHardCheck, {
        {{.upgrading = true}, 0, ""},
        {{.build = "23527"}, 0, ""},
        {{.build = kAbsent}, -1, ""},
        {{.tool = false}, -1, ""},
        {{.clusterSize = 1}, 0, "tool --cluster-size\n"},
        {{.clusterSize = 255}, 0, "tool --cluster-size\n"},
        {{.clusterSize = 0}, -1, "tool --cluster-size\n"},
        {{.clusterSize = 3, .allStopped = 0}, 0, "tool --cluster-size\ntool --is-all-vm-stop-in-cluster\n"},
        {{.clusterSize = 3, .allStopped = 1}, 1, "tool --cluster-size\ntool --is-all-vm-stop-in-cluster\n"},
        {{.clusterSize = 3, .allStopped = 2}, 2, "tool --cluster-size\ntool --is-all-vm-stop-in-cluster\n"},
        {{.clusterSize = 3, .allStopped = 255}, 0, "tool --cluster-size\ntool --is-all-vm-stop-in-cluster\n"},
        {{.clusterSize = 3, .allStopped = 7}, -1, "tool --cluster-size\ntool --is-all-vm-stop-in-cluster\n"},
        {{.build = "30000", .force = true, .clusterSize = 4, .allStopped = 2}, 2,
         "tool --cluster-size\ntool --is-all-vm-stop-in-cluster\n"},
    });
}

SANDBOX_TEST(CccPrepare, PreparerSearchOrderAndGuests, Tools, [](const RunResult &r, Root &) {
    for (const char *line :
         {"CCC host upgrade preparing...", "Cluster has 3 member, need to do upgrade prepare",
          "CCC upgrade prepare success", "Failed to find upgrade prepare binary", "CCC upgrade prepare failed",
          "New version VKS is incompatible but is in single host mode",
          "New version VKS is compatible with current cluster", "Start to shutdown guests before upgrading",
          "Cluster is already under incompatible upgrading...", "Failed to check compatible version",
          "Old package version, skip check cluster size", "CCC upgrade prepare result[3]",
          "Failed to exec /var/packages/Virtualization/target/bin/brencccguest, file not exist"})
        EXPECT_TRUE(r.HasLog(line)) << line << "\n" << r.Describe();
}) {
    struct Case {
        State state;
        bool sysPrep;
        bool pkgPrep;
        int result;
        const char *ran;
    } cases[] = {
        {{.clusterSize = 3}, true, true, 0, "tool --cluster-size\nsysprep \n"},
        {{.clusterSize = 3}, false, true, 0, "tool --cluster-size\npkgprep \n"},
        {{.clusterSize = 3}, false, false, 0, "tool --cluster-size\ntool --vks-upgrade-prepare\n"},
        // Without the cluster tool the size is not asked; the preparers still run.
        {{.tool = false}, false, true, 0, "pkgprep \n"},
        {{.tool = false}, false, false, 4, ""},
        {{.clusterSize = 1}, true, true, 0, "tool --cluster-size\nguest -S\n"},
        {{.build = "23527"}, true, true, 0, "guest -S\n"},
        {{.build = "23527", .force = true, .clusterSize = 1}, true, true, 0, "tool --cluster-size\nguest -S\n"},
        {{.upgrading = true}, true, true, 1, ""},
        {{.build = kAbsent}, true, true, -1, ""},
        {{.clusterSize = 0}, true, true, -1, "tool --cluster-size\n"},
    };
    int row = 0;
    for (const auto &c : cases) {
        Apply(c.state);
        ToolPresent("/usr/bren/bin/brencccupgradeprepare", c.sysPrep);
        ToolPresent("/var/packages/Virtualization/target/bin/brencccupgradeprepare", c.pkgPrep);
        EXPECT_EQ(CCCUpgradePrepare(), c.result) << "row " << row;
        EXPECT_EQ(ReadAll("/tmp/ran"), c.ran) << "row " << row;
        ++row;
    }
    // The preparer's own answer is passed on.
    Apply({.clusterSize = 255});
    ToolPresent("/usr/bren/bin/brencccupgradeprepare", true);
    ExitCode("sysprep", "", 3);
    EXPECT_EQ(CCCUpgradePrepare(), 3);
    EXPECT_EQ(ReadAll("/tmp/ran"), "tool --cluster-size\nsysprep \n");

    // A guest tool that is missing does not change the answer.
    Apply({.build = "23527"});
    ToolPresent("/var/packages/Virtualization/target/bin/brencccguest", false);
    EXPECT_EQ(CCCUpgradePrepare(), 0);
    EXPECT_EQ(ReadAll("/tmp/ran"), "");
}

SANDBOX_TEST(CccRollback, OnlyTheStartCounts, Tools, [](const RunResult &r, Root &) {
    EXPECT_TRUE(r.HasLog("CCC upgrade prepare rollback result[0]")) << r.Describe();
    EXPECT_TRUE(r.HasLog("CCC upgrade prepare rollback failed"));
    EXPECT_TRUE(r.HasLog("Failed to exec /var/packages/Virtualization/target/bin/brenccctool, file not exist"))
        << r.Describe();
}) {
    ClearRuns();
    ExitCode("tool", "--vks-upgrade-prepare-rollback", 5);
    EXPECT_EQ(CCCUpgradePrepareRollback(), 0);
    EXPECT_EQ(ReadAll("/tmp/ran"), "tool --vks-upgrade-prepare-rollback\n");
    ToolPresent("/var/packages/Virtualization/target/bin/brenccctool", false);
    EXPECT_EQ(CCCUpgradePrepareRollback(), -1);
    // There, but ended by a signal: no exit status at all.
    WriteFile("/var/packages/Virtualization/target/bin/brenccctool", "#!/bin/sh\nkill -KILL $$\n");
    ::chmod("/var/packages/Virtualization/target/bin/brenccctool", 0755);
    EXPECT_EQ(CCCUpgradePrepareRollback(), -1);
    ::unlink("/var/packages/Virtualization/target/bin/brenccctool");
    ToolPresent("/var/packages/Virtualization/target/bin/brenccctool", true);
}

// The state files are root's: a caller with lowered effective ids still
// reads them, and gets its ids back.
SANDBOX_TEST(
    CccState, ReadWithRootsRights,
    [](Root &root) {
        root.Directory("/usr/bren/etc/ccc", 0700);
        root.File("/usr/bren/etc/ccc/cccinfo.conf", "runccc=\"yes\"\n", 0600);
        root.File("/usr/bren/etc/ccc/incompatible.upgrading", "", 0600);
    },
    [](const RunResult &r, Root &) {
        EXPECT_EQ(r.LogsMatching("^WARNING: setresuid\\(-1, 0, -1\\)$").size(), 2u) << r.Describe();
        for (const auto &rec : r.logs)
            if (rec.facility == LOG_AUTH) {
                EXPECT_EQ(rec.message.rfind("ccc.cpp:", 0), 0u) << rec.message;
            }
    }) {
    ASSERT_EQ(setresgid(static_cast<gid_t>(-1), 100, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(setresuid(static_cast<uid_t>(-1), 1000, static_cast<uid_t>(-1)), 0);
    EXPECT_EQ(CCCIsRunning(), 1);
    EXPECT_EQ(CCCIsIncompatibleUpgrading(), 1);
    EXPECT_EQ(geteuid(), 1000u);
    EXPECT_EQ(getegid(), 100u);
    ASSERT_EQ(setresuid(static_cast<uid_t>(-1), 0, static_cast<uid_t>(-1)), 0);
    ASSERT_EQ(setresgid(static_cast<gid_t>(-1), 0, static_cast<gid_t>(-1)), 0);

    WriteFile("/usr/bren/etc/ccc/cccinfo.conf", "runccc=\"no\"\n");
    EXPECT_EQ(CCCIsRunning(), 0);
    Remove("/usr/bren/etc/ccc/cccinfo.conf");
    EXPECT_EQ(CCCIsRunning(), 0);
    Remove("/usr/bren/etc/ccc/incompatible.upgrading");
    ASSERT_EQ(::mkdir("/usr/bren/etc/ccc/incompatible.upgrading", 0700), 0);
    EXPECT_EQ(CCCIsIncompatibleUpgrading(), 0) << "only a regular file counts";
}
