// The pair's daemons, its status as a whole, the enabled cluster
// interfaces, binding progress, cluster addresses, line files and the
// cluster tools' environment.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "../support/test_util.h"
#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/ha_package.h"
#include "ha/status.h"
#include "sandbox.h"

using bren::sandbox::Root;
using bren::sandbox::RunResult;
using bren::test::ReadAll;
using bren::test::WriteFile;

namespace {

// A pid file naming this process (alive) or a pid that no process has.
void Daemon(const char *pidFile, bool alive) {
    WriteFile(pidFile, alive ? std::to_string(::getpid()) + "\n" : "3999999\n");
}

void Daemons(bool corosync, bool pacemaker) {
    Daemon("/var/run/corosync.pid", corosync);
    Daemon("/var/run/pacemaker.pid", pacemaker);
}

// A pid file that names this process at its first read and a dead one at
// every later read: the messaging daemon dies while the pair is looked at.
// The live pid is written first into a FIFO that had no writer, so only the
// first reader can get it; a later reader meets a dead pid or nothing.
class DyingDaemon {
public:
    explicit DyingDaemon(const char *szPath) : path_(szPath) {
        ::unlink(szPath);
        EXPECT_EQ(::mkfifo(szPath, 0600), 0);
        std::signal(SIGPIPE, SIG_IGN);
        thread_ = std::thread([this] {
            for (bool first = true;; first = false) {
                const int fd = ::open(path_.c_str(), O_WRONLY);
                if (fd < 0) return;
                if (stop_) {
                    ::close(fd);
                    return;
                }
                const std::string pid = (first ? std::to_string(::getpid()) : std::string("3999999")) + "\n";
                // A reader that came while the last writer was open may
                // have gone already: the write then fails, which is fine.
                (void)!::write(fd, pid.data(), pid.size());
                ::close(fd);
            }
        });
    }
    ~DyingDaemon() {
        stop_ = true;
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        thread_.join();
        if (fd >= 0) ::close(fd);
        ::unlink(path_.c_str());
    }
    DyingDaemon(const DyingDaemon &) = delete;
    DyingDaemon &operator=(const DyingDaemon &) = delete;

private:
    std::string path_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace

SANDBOX_TEST(HaStatus, DaemonsAndPairStatus,
             [](Root &root) {
                 root.File("/tmp/.ha.hostname.original", "nodeA\n");
                 root.File("/tmp/.ha.not.running", "");
             },
             [](const RunResult &run, Root &) {
                 EXPECT_TRUE(run.HasLogContaining("[HA-ERROR] ha:")) << run.Describe();
                 EXPECT_TRUE(run.HasLogContaining("ERROR. corosync:1. pcmk:0."));
                 EXPECT_TRUE(run.HasLogContaining("ERROR. corosync:0. pcmk:1."));
                 EXPECT_FALSE(run.HasLogContaining("ERROR. corosync:0. pcmk:0."));
             }) {
    const struct {
        bool corosync, pacemaker;
        int want;
    } daemons[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}, {false, false, 0}};
    for (const auto &d : daemons) {
        Daemons(d.corosync, d.pacemaker);
        EXPECT_EQ(HAIsCorosyncAlive(), d.corosync ? 1 : 0);
        EXPECT_EQ(HAIsPacemakerAlive(), d.pacemaker ? 1 : 0);
        EXPECT_EQ(HAIsDaemonsAlive(), d.want);
    }

    const struct {
        const char *name;
        bool running, pacemaker;
        const char *host1;  // host1 of ha.conf
        const char *status;  // /tmp/ha/ha_node_status
        int pair;  // 1 online, 2 present, 3 error, 4 down, 5 single
        int passive;
        // corosync alive at the pair's own daemon check only: the
        // first host then reads standalone, the second none
        bool corosyncDies = false;
    } rows[] = {
        {"both online", true, true, "nodeB", "nodeA: ONLINE\nnodeB: ONLINE\n", 1, 1},
        {"second offline", true, true, "nodeB", "nodeA: ONLINE\nnodeB: OFFLINE\n", 2, 1},
        {"second never reported", true, true, "nodeB", "nodeA: ONLINE\n", 2, 1},
        {"no second host", true, true, "", "nodeA: ONLINE\n", 5, 0},
        {"a server in error", true, true, "nodeB", "nodeA: ONLINE ONFAIL\nnodeB: ONLINE\n", 3, -1},
        {"resource manager down", true, false, "nodeB", "nodeA: ONLINE\nnodeB: ONLINE\n", 4, -1},
        {"HA off", false, true, "nodeB", "nodeA: ONLINE\nnodeB: ONLINE\n", 4, -1},
        {"first host standalone", true, true, "nodeB", "nodeA: ONLINE\nnodeB: ONLINE\n", 4, -1, true},
        {"the second in error", true, true, "nodeB", "nodeA: ONLINE\nnodeB: OFFLINE ONFAIL\n", 3, -1},
        // Error is asked before a missing second host.
        {"in error, no second host", true, true, "", "nodeA: ONLINE ONFAIL\n", 3, -1},
        {"a warning and no second host", true, true, "", "nodeA: ONLINE STANDBY\n", 2, 1},
        {"both in warning", true, true, "nodeB", "nodeA: ONLINE STANDBY\nnodeB: OFFLINE STANDBY\n", 2, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ::unlink("/tmp/.ha.conf");
        WriteFile("/usr/bren/etc/packages/HighAvailability/ha.conf",
                  std::string("host0=\"nodeA\"\nhost1=\"") + row.host1 + "\"\n");
        WriteFile("/tmp/ha/ha_node_status", row.status);
        Daemons(true, row.pacemaker);
        if (row.running) {
            WriteFile("/tmp/.ha.running", "");
        } else {
            ::unlink("/tmp/.ha.running");
        }
        std::optional<DyingDaemon> dying;
        if (row.corosyncDies) dying.emplace("/var/run/corosync.pid");
        EXPECT_EQ(HAGetPairStatus(), row.pair);
        EXPECT_EQ(HAIsPassiveExist(), row.passive);
    }
    // Either host may be the one without a name.
    ::unlink("/tmp/.ha.conf");
    WriteFile("/usr/bren/etc/packages/HighAvailability/ha.conf", "host0=\"\"\nhost1=\"nodeB\"\n");
    WriteFile("/tmp/ha/ha_node_status", "nodeB: ONLINE\n");
    WriteFile("/tmp/.ha.running", "");
    Daemons(true, true);
    EXPECT_EQ(HAGetPairStatus(), 5);
}

SANDBOX_TEST(HaStatus, EnabledInterfaces, [](Root &root) {
    root.File("/usr/bren/etc/packages/HighAvailability/ha.conf",
              "ha_if_enabled0=\"true\"\nha_if0=\"eth0\"\nha_ip0=\"10.0.0.1\"\nha_netmask0=\"255.0.0.0\"\n"
              "ha_bond_if_enabled0=\"true\"\nha_bond_if0=\"bond0\"\nha_bond_ip0=\"10.1.0.1\"\n"
              "ha_if_enabled3=\"true\"\nha_if3=\"eth3\"\nha_ip3=\"10.3.0.1\"\nha_netmask3=\"255.255.0.0\"\n"
              "ha_bond_if_enabled5=\"TRUE\"\nha_bond_if5=\"bond5\"\n"
              "ha_if_enabled6=\"false\"\nha_if6=\"eth6\"\n");
}) {
    HAIfEntry entries[HA_CONF_IF_COUNT];
    std::memset(entries, 'x', sizeof entries);
    ASSERT_EQ(HAGetEnabledInterfaces(entries, HA_CONF_IF_COUNT), 3);
    EXPECT_STREQ(entries[0].szName, "eth0");
    EXPECT_STREQ(entries[0].szIp, "10.0.0.1");
    EXPECT_STREQ(entries[0].szNetmask, "255.0.0.0");
    EXPECT_STREQ(entries[1].szName, "bond0");  // plain before bond of the same index
    EXPECT_STREQ(entries[1].szIp, "10.1.0.1");
    EXPECT_STREQ(entries[1].szNetmask, "");    // not in ha.conf: empty, still listed
    EXPECT_STREQ(entries[2].szName, "eth3");
    EXPECT_STREQ(entries[3].szName, "");       // the rest is cleared
    EXPECT_EQ(HAGetEnabledInterfaces(entries, 11), -1);
    EXPECT_EQ(HAGetEnabledInterfaces(nullptr, HA_CONF_IF_COUNT), -1);

    // More enabled interfaces than entries: the first twelve.
    std::string all;
    for (int i = 0; i < HA_CONF_IF_COUNT; ++i) {
        all += "ha_if_enabled" + std::to_string(i) + "=true\nha_if" + std::to_string(i) + "=eth" +
               std::to_string(i) + "\nha_bond_if_enabled" + std::to_string(i) + "=true\n";
    }
    WriteFile("/usr/bren/etc/packages/HighAvailability/ha.conf", all);
    ::unlink("/tmp/.ha.conf");
    ASSERT_EQ(HAGetEnabledInterfaces(entries, HA_CONF_IF_COUNT), 12);
    EXPECT_STREQ(entries[10].szName, "eth5");
    EXPECT_STREQ(entries[11].szName, "");  // bond5 has no name
}

SANDBOX_TEST(HaStatus, BindingProgress,
             [](Root &) {},
             [](const RunResult &run, Root &) {
                 EXPECT_EQ(run.LogsMatching("Failed to get binding progress \\[0x0900 file_get_key_value\\.cpp:\\d+\\]").size(),
                           1u)
                     << run.Describe();
                 // The predicate answers "no" for a file without the key and logs nothing.
                 EXPECT_EQ(run.LogsMatching("Failed to get binding progress \\[0x2000 ").size(), 0u);
                 EXPECT_EQ(run.LogsMatching("Failed to get unbinding progress \\[0x2000 ").size(), 1u);
             }) {
    int progress = -1;
    EXPECT_EQ(HAIsBinding(), 0);  // no status file
    EXPECT_EQ(HAGetBindingProgress(&progress), -1);
    EXPECT_EQ(progress, 0);
    ASSERT_EQ(HASetBindingProgress(3), 0);
    ASSERT_EQ(HASetUnbindingProgress(12), 0);
    EXPECT_EQ(ReadAll("/tmp/.ha.status"), "BINDING=\"3\"\nUNBINDING=\"12\"\n");
    ASSERT_EQ(HAGetBindingProgress(&progress), 0);
    EXPECT_EQ(progress, 3);
    ASSERT_EQ(HAGetUnbindingProgress(&progress), 0);
    EXPECT_EQ(progress, 12);
    EXPECT_EQ(HAIsBinding(), 1);
    ASSERT_EQ(HASetBindingProgress(HA_BINDING_DONE), 0);
    EXPECT_EQ(HAIsBinding(), 0);
    WriteFile("/tmp/.ha_passive_is_binding", "");
    EXPECT_EQ(HAIsBinding(), 1);
    ::unlink("/tmp/.ha_passive_is_binding");
    WriteFile("/tmp/.ha.status", "BINDING=\"5 steps\"\nUNBINDING=none\n");
    ASSERT_EQ(HAGetBindingProgress(&progress), 0);
    EXPECT_EQ(progress, 5);
    ASSERT_EQ(HAGetUnbindingProgress(&progress), 0);
    EXPECT_EQ(progress, 0);
    WriteFile("/tmp/.ha.status", "OTHER=1\n");
    EXPECT_EQ(HAIsBinding(), 0);
    EXPECT_EQ(HAGetUnbindingProgress(&progress), -1);
}

SANDBOX_TEST(HaStatus, ClusterAddressesAndLineFiles, [](Root &root) {
    root.File("/tmp/.ha.running", "");
    root.File("/var/lib/ha//ip.local", "\n  10.0.0.1 \t\n10.0.0.11\n");
    root.File("/var/lib/ha//ip.remote", "10.0.0.2\r\n");
    root.File("/tmp/queue", "first\nsecond\n" + std::string(2000, 'L') + "\nlast", 0640);
    root.File("/tmp/empty", "");
}) {
    EXPECT_EQ(HAIsClusterIP("10.0.0.1"), 1);  // written with blanks around it
    EXPECT_EQ(HAIsClusterIP("10.0.0.2"), 1);
    EXPECT_EQ(HAIsClusterIP("10.0.0.3"), 0);
    EXPECT_EQ(HAIsClusterIP("10.0.0"), 0);
    EXPECT_EQ(HAIsClusterIP(""), 0);
    EXPECT_EQ(HAIsClusterIP(nullptr), 0);
    EXPECT_EQ(HAFileHasLine("/nonexistent", "x"), 0);
    ::unlink("/tmp/.ha.running");
    WriteFile("/tmp/.ha.not.running", "");
    EXPECT_EQ(HAIsClusterIP("10.0.0.1"), 0);

    char out[16];
    ASSERT_EQ(HAFilePopLine("/tmp/queue", out, sizeof out), 0);
    EXPECT_STREQ(out, "first\n");
    ASSERT_EQ(HAFilePopLine("/tmp/queue", out, sizeof out), 0);
    EXPECT_STREQ(out, "second\n");
    // A line longer than the buffer comes out cut, and whole from the file.
    ASSERT_EQ(HAFilePopLine("/tmp/queue", out, sizeof out), 0);
    EXPECT_EQ(std::string(out), std::string(15, 'L'));
    EXPECT_EQ(ReadAll("/tmp/queue"), "last");
    struct stat st;
    ASSERT_EQ(::stat("/tmp/queue", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_EQ(HAFilePopLine("/tmp/queue", out, sizeof out), 0);
    EXPECT_STREQ(out, "last");
    std::strcpy(out, "kept");
    ASSERT_EQ(HAFilePopLine("/tmp/queue", out, sizeof out), 0);
    EXPECT_STREQ(out, "kept");
    EXPECT_EQ(ReadAll("/tmp/queue"), "");
    EXPECT_EQ(HAFilePopLine("/tmp/missing", out, sizeof out), -1);
    EXPECT_EQ(HAFilePopLine("/tmp/empty", out, 0), -1);
    // No temporary file is left behind.
    for (const auto &entry : std::filesystem::directory_iterator("/tmp")) {
        EXPECT_EQ(entry.path().filename().string().find("queue."), std::string::npos) << entry.path();
    }
}

// Only this test's environment changes.
TEST(HaStatus, ToolEnvironment) {
    ::setenv("PATH", "", 1);
    ::unsetenv("OCF_ROOT");
    ASSERT_EQ(HASetToolEnv(), 0);
    const std::string want = "/var/packages/HighAvailability/target/usr/bin:"
                             "/var/packages/HighAvailability/target/sbin::/usr/local/bin";
    EXPECT_STREQ(std::getenv("PATH"), want.c_str());
    EXPECT_STREQ(std::getenv("OCF_ROOT"), "/var/packages/HighAvailability/target/lib/ocf/");
    ASSERT_EQ(HASetToolEnv(), 0);
    EXPECT_STREQ(std::getenv("PATH"), want.c_str());

    // The tests are substring tests: the package's usr/bin already holds
    // "/usr/bin:".
    ::setenv("PATH", "/sbin:/bin", 1);
    ASSERT_EQ(HASetToolEnv(), 0);
    EXPECT_STREQ(std::getenv("PATH"), "/var/packages/HighAvailability/target/usr/bin:"
                                      "/var/packages/HighAvailability/target/sbin:/sbin:/bin:/usr/local/bin");
    ::setenv("PATH", "/usr/local/bin:/usr/bin", 1);
    ASSERT_EQ(HASetToolEnv(), 0);
    EXPECT_STREQ(std::getenv("PATH"), "/var/packages/HighAvailability/target/usr/bin:"
                                      "/var/packages/HighAvailability/target/sbin:/usr/local/bin:/usr/bin");
    ::unsetenv("PATH");
    ASSERT_EQ(HASetToolEnv(), 0);
    EXPECT_STREQ(std::getenv("PATH"), want.c_str());
}
