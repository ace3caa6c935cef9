#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "ha/ha.h"
#include "ha/ha_package.h"
#include "sandbox.h"

// HA state lives in files only.  Each row builds the marker files and the
// two keys in a fresh sandbox root; the inner half asks, rewrites the keys
// to the row's second values and asks again (no answer is kept in memory,
// but the negative marker left by the first round is).

namespace {

using bren::sandbox::Root;

enum class Entry { None, File, Dir };

void Put(Root &root, const std::string &path, Entry e) {
    if (e == Entry::File) root.File(path, "");
    if (e == Entry::Dir) root.Directory(path);
}

void Keys(const char *supportHa, const char *runHa) {
    ::unlink("/etc.defaults/breninfo.conf");
    ::unlink("/etc/breninfo.conf");
    if (supportHa) std::ofstream("/etc.defaults/breninfo.conf") << "support_ha=" << supportHa << "\n";
    if (runHa) std::ofstream("/etc/breninfo.conf") << "runha=" << runHa << "\n";
}

bool IsRegular(const char *path) {
    struct stat st;
    return ::lstat(path, &st) == 0 && S_ISREG(st.st_mode);
}

void Ask(const char *round) {
    const int running = HAIsRunning();
    const int role = HAIsRoleActive();
    std::printf("%s %d %d %d\n", round, running, role, IsRegular("/tmp/.ha.not.running") ? 1 : 0);
    std::fflush(stdout);
}

const char *Env(const char *name) {
    const char *v = std::getenv(name);
    return v && *v ? v : nullptr;
}

struct Row {
    const char *name;
    Entry running, notRunning, role;
    const char *supportHa, *runHa;  // nullptr: key absent
    int wantRunning, wantRole, wantNegative;
    const char *supportHa2, *runHa2;
    int wantRunning2, wantNegative2;
};

}  // namespace

TEST(HaRunningInner, DISABLED_Evaluate) {
    if (!bren::sandbox::InSandbox()) GTEST_SKIP();
    Keys(Env("HA_SUPPORT1"), Env("HA_RUN1"));
    Ask("first");
    Keys(Env("HA_SUPPORT2"), Env("HA_RUN2"));
    Ask("second");
}

TEST(HaRunning, StateTable) {
    using E = Entry;
    const Row rows[] = {
        {"the package's marker wins over the negative one and over no", E::File, E::File, E::File, "no", "no",
         1, 1, 1, "no", "no", 1, 1},
        {"both keys yes in capitals: running, no marker written", E::None, E::None, E::None, "YES", "Yes", 1, 0, 0,
         "no", "yes", 0, 1},
        {"support_ha without runha: off, and the negative marker answers from then on", E::None, E::None,
         E::None, "yes", nullptr, 0, 0, 1, "yes", "yes", 0, 1},
        {"no configuration files at all", E::None, E::None, E::None, nullptr, nullptr, 0, 0, 1, "yes", "yes", 0,
         1},
        {"role marker while HA is off", E::None, E::None, E::File, "no", "yes", 0, 0, 1, "no", "yes", 0, 1},
        {"a directory is no running marker", E::Dir, E::None, E::None, "no", "no", 0, 0, 1, "no", "no", 0, 1},
        {"a directory is no negative marker, and cannot be replaced by one", E::None, E::Dir, E::None, "yes",
         "yes", 1, 0, 0, "yes", "no", 0, 0},
        {"a directory is no role marker", E::File, E::None, E::Dir, nullptr, nullptr, 1, 0, 0, nullptr, nullptr,
         1, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Root root;
        root.Directory("/etc.defaults");
        Put(root, "/tmp/.ha.running", row.running);
        Put(root, "/tmp/.ha.not.running", row.notRunning);
        Put(root, "/tmp/ha_role_active", row.role);
        bren::sandbox::RunOptions options;
        options.env = {{"HA_SUPPORT1", row.supportHa ? row.supportHa : ""},
                       {"HA_RUN1", row.runHa ? row.runHa : ""},
                       {"HA_SUPPORT2", row.supportHa2 ? row.supportHa2 : ""},
                       {"HA_RUN2", row.runHa2 ? row.runHa2 : ""}};
        const auto run =
            root.RunSelf("HaRunningInner.DISABLED_Evaluate", {"--gtest_also_run_disabled_tests"}, options);
        ASSERT_TRUE(run.Exited(0)) << run.Describe();
        int r1 = -1, a1 = -1, n1 = -1, r2 = -1, a2 = -1, n2 = -1;
        std::istringstream in(run.stdoutText);
        std::string line;
        while (std::getline(in, line)) {
            std::sscanf(line.c_str(), "first %d %d %d", &r1, &a1, &n1);
            std::sscanf(line.c_str(), "second %d %d %d", &r2, &a2, &n2);
        }
        EXPECT_EQ(r1, row.wantRunning);
        EXPECT_EQ(a1, row.wantRole);
        EXPECT_EQ(n1, row.wantNegative);
        EXPECT_EQ(r2, row.wantRunning2);
        EXPECT_EQ(n2, row.wantNegative2);
    }
}

// The negative marker is made in world-writable /tmp: a planted link is not
// followed, so its target is never created; the answer is still 0.
TEST(HaRunning, PlantedNegativeMarkerLinkIsNotFollowed) {
    Root root;
    root.Directory("/etc.defaults");
    root.Symlink("/tmp/.ha.not.running", "/etc/planted");
    bren::sandbox::RunOptions options;
    options.env = {{"HA_SUPPORT1", "no"}};
    const auto run = root.RunSelf("HaRunningInner.DISABLED_Evaluate", {"--gtest_also_run_disabled_tests"}, options);
    ASSERT_TRUE(run.Exited(0)) << run.Describe();
    EXPECT_NE(run.stdoutText.find("first 0 0 0"), std::string::npos) << run.stdoutText;
    EXPECT_FALSE(root.Exists("/etc/planted"));
}

TEST(HaLogInner, DISABLED_Log) {
    if (!bren::sandbox::InSandbox()) GTEST_SKIP();
    // Outside text that looks like a format reaches the log as it is.
    HA_LOG(ERROR, "ha", "Failed to read [%s]", "%s%n%d");
    const int errorLine = __LINE__ - 1;
    HA_LOG(WARN, "libcrm", "count %d", 3);
    const int warnLine = __LINE__ - 1;
    HA_LOG(NOTICE, "node", "notice");
    HA_LOG(INFO, "util", "info");
    errno = ENOENT;
    HA_LOG(DEBUG, "ha_get_sn", "open: %m");
    const int debugLine = __LINE__ - 1;
    HALog(LOG_ERR, "[HA-%s] %s:%d: %s", "ERROR", "conf", 7, "plain");
    std::printf("lines %d %d %d\n", errorLine, warnLine, debugLine);
    std::fflush(stdout);
}

TEST(HaLog, LevelWordsPrioritiesAndForm) {
    Root root;
    const auto run = root.RunSelf("HaLogInner.DISABLED_Log", {"--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(run.Exited(0)) << run.Describe();
    int errorLine = 0, warnLine = 0, debugLine = 0;
    const size_t at = run.stdoutText.find("lines ");
    ASSERT_NE(at, std::string::npos);
    std::sscanf(run.stdoutText.c_str() + at, "lines %d %d %d", &errorLine, &warnLine, &debugLine);

    const std::map<std::string, int> want = {
        {"[HA-ERROR] ha:" + std::to_string(errorLine) + ": Failed to read [%s%n%d]", LOG_ERR},
        {"[HA-WARN] libcrm:" + std::to_string(warnLine) + ": count 3", LOG_WARNING},
        {"[HA-DEBUG] ha_get_sn:" + std::to_string(debugLine) + ": open: " + std::strerror(ENOENT), LOG_DEBUG},
        {"[HA-ERROR] conf:7: plain", LOG_ERR},
    };
    std::map<std::string, int> got;
    for (const auto &rec : run.logs) {
        got[rec.message] = rec.severity;
        EXPECT_EQ(rec.facility, LOG_USER) << rec.message;
        EXPECT_GT(rec.pid, 0) << rec.message;
    }
    for (const auto &[message, severity] : want) {
        ASSERT_TRUE(got.count(message)) << message << "\n" << run.Describe();
        EXPECT_EQ(got[message], severity) << message;
    }
    int notices = 0, infos = 0;
    for (const auto &rec : run.logs) {
        if (rec.message.rfind("[HA-NOTICE] node:", 0) == 0 && rec.severity == LOG_NOTICE) ++notices;
        if (rec.message.rfind("[HA-INFO] util:", 0) == 0 && rec.severity == LOG_INFO) ++infos;
    }
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(infos, 1);
}

// With HA off nothing can be said about the second server: -1, not 0.
SANDBOX_TEST(HaPassive, UnknownWhileHaIsOff, [](Root &root) {
    root.Directory("/etc.defaults");
    root.File("/tmp/.ha.not.running", "");
}) {
    EXPECT_EQ(HAIsPassiveExist(), -1);
}

// Both servers configured, the second one offline: it still exists.
SANDBOX_TEST(HaPassive, SecondServerOffline, [](Root &root) {
    root.File("/tmp/.ha.running", "");
    root.File("/usr/bren/etc/packages/HighAvailability/ha.conf", "host0=\"nodeA\"\nhost1=\"nodeB\"\n");
    root.File("/tmp/ha/ha_node_status", "nodeA: ONLINE\nnodeB: OFFLINE\n");
}) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    std::ofstream("/var/run/corosync.pid") << pid;
    std::ofstream("/var/run/pacemaker.pid") << pid;
    EXPECT_EQ(HAIsPassiveExist(), 1);
    std::ofstream("/tmp/ha/ha_node_status") << "nodeA: ONLINE\nnodeB: ONLINE ONFAIL\n";
    EXPECT_EQ(HAIsPassiveExist(), -1);
}
