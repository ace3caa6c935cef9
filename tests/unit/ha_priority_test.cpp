// Process priority around HA queries for the storage pages' programs, and
// the pair's serial number with the serial getters that take it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../support/test_util.h"
#include "core/error.h"
#include "ha/conf.h"
#include "ha/ha_package.h"
#include "ha/priority.h"
#include "ha/serial.h"
#include "sandbox.h"

using bren::sandbox::InSandbox;
using bren::sandbox::Root;
using bren::sandbox::RunResult;
using bren::test::ReadAll;
using bren::test::WriteFile;

namespace {

int IoPriority() { return static_cast<int>(::syscall(SYS_ioprio_get, 1, ::getpid())); }

int ProcValue(const char *path) {
    int v = 0;
    std::ifstream(path) >> v;
    return v;
}

}  // namespace

bool MayLowerScore() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // CAP_SYS_RESOURCE is bit 24.
        if (line.rfind("CapEff:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> 24) & 1;
    }
    return false;
}

// Changes only this test's own process.
TEST(HaPriority, SetAndGet) {
    HASetPriority(5, 4, 100, HA_PRIORITY_NOT_SET);
    EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), 5);
    EXPECT_EQ(IoPriority(), 0x4004);  // a bare level is best-effort
    EXPECT_EQ(ProcValue("/proc/self/oom_score_adj"), 100);

    int nice = 0, io = 0, score = 0, adj = 12345;
    ASSERT_EQ(HAGetPriority(&nice, &io, &score, &adj), 1);
    EXPECT_EQ(nice, 5);
    EXPECT_EQ(io, 0x4004);
    EXPECT_EQ(score, 100);
    EXPECT_EQ(adj, 12345);  // only the file that was read is filled

    HASetPriority(-15, 0x2000, 200, HA_PRIORITY_NOT_SET);
    EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), -15);
    EXPECT_EQ(IoPriority(), 0x2000);  // real-time level 0, as given
    EXPECT_EQ(ProcValue("/proc/self/oom_score_adj"), 200);

    // The restore of a set read from oom_score_adj writes that file back.
    HASetPriority(nice, io, score, adj);
    EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), 5);
    EXPECT_EQ(ProcValue("/proc/self/oom_score_adj"), 100);

    BLIBCErrSet(0, nullptr, 0);
    HASetPriority(0, 4, HA_PRIORITY_NOT_SET, HA_PRIORITY_NOT_SET);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_EQ(ProcValue("/proc/self/oom_score_adj"), 100);

    // A score the kernel refuses falls back to the old file.
    HASetPriority(0, 4, -900, 3);
    EXPECT_EQ(ProcValue("/proc/self/oom_score_adj"), MayLowerScore() ? -900 : 176);

    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(HAGetPriority(&nice, nullptr, &score, &adj), 0);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
}

namespace {

// Run as a child with another program name: what it answers, the nice
// value and I/O class a cluster tool inherits during a raised operation,
// and this process's own afterwards.
void ChildReport() {
    std::ofstream out("/tmp/report", std::ios::app);
    out << HACheckIfChangePriority() << " | ";
    ::unlink("/tmp/seen");
    const int r = HAConfSetIf("eth1", "10.0.0.9", "255.0.0.0", 0);
    const std::string seen = ReadAll("/tmp/seen");
    out << r << " | " << seen.substr(0, seen.find('\n')) << " | " << ::getpriority(PRIO_PROCESS, 0) << " "
        << IoPriority() << "\n";
}

int RunAs(const char *name) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const char *argv[] = {name, "--gtest_filter=HaPriorityChild.DISABLED_Report",
                              "--gtest_also_run_disabled_tests", nullptr};
        ::execv("/proc/self/exe", const_cast<char *const *>(argv));
        _exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(HaPriorityChild, DISABLED_Report) {
    if (InSandbox()) ChildReport();
}

// Only the storage pages' programs are raised, and only while HA runs; the
// raised set lasts exactly as long as the operation.
SANDBOX_TEST(HaPriority, RaisedForStoragePagesOnly,
             [](Root &root) {
                 root.Directory("/tmp/ha");
                 root.File("/tmp/.ha.running", "");
                 root.File("/usr/bren/etc/packages/HighAvailability/ha.conf", "host0=\"a\"\n");
                 root.StandInScript("/var/packages/HighAvailability/target/usr/bin/crm_resource",
                                    "echo \"$(nice) $(ionice -p $$)\" >> /tmp/seen\n"
                                    "for a in \"$@\"; do last=\"$a\"; done\necho \"$last\" > /tmp/ip.managed\n");
                 root.StandInScript("/var/packages/HighAvailability/target/usr/bin/cibadmin",
                                    "[ \"$(cat /tmp/ip.managed 2>/dev/null)\" = false ] && exit 0\nexit 1\n");
                 root.StandIn("/var/packages/HighAvailability/target/lib/ocf/resource.d/brenmoor/IPaddr2");
             }) {
    const char *names[] = {"brenscgi_BREN.Storage.CGI.volume", "brenscgi_BREN.Core.Storage.pool",
                           "brenscgi_BREN.Core.Storag", "/usr/bren/bin/updater"};
    for (const char *name : names) ASSERT_EQ(RunAs(name), 0) << name;
    ::unlink("/tmp/.ha.running");
    ASSERT_EQ(RunAs(names[0]), 0);
    std::istringstream report(ReadAll("/tmp/report"));
    // A saved I/O priority without a class comes back as best-effort.
    const char *want[] = {"1 | 0 | -15 realtime: prio 0 | 0 16384", "1 | 0 | -15 realtime: prio 0 | 0 16384",
                          "0 | 0 | 0 none: prio 0 | 0 0", "0 | 0 | 0 none: prio 0 | 0 0", "0 | -1 |  | 0 0"};
    std::string line;
    for (const char *w : want) {
        ASSERT_TRUE(std::getline(report, line));
        EXPECT_EQ(line, w);
    }
}

namespace {

void SerialFixture(Root &root) {
    root.File("/tmp/.ha.running", "");
    root.File("/usr/bren/etc/packages/HighAvailability/ha.conf", "ha_sn=\"PAIRSN01\"\nha_sn_custom=\"PAIRCUSTOM\"\n");
    root.File("/proc/sys/kernel/bren_serial", "KERNSN\n");
    root.File("/proc/sys/kernel/bren_custom_serial", "KERNCUSTOM\n");
}

}  // namespace

SANDBOX_TEST(HaSerial, PairSerialThenMachineSerial, SerialFixture,
             [](const RunResult &run, Root &) {
                 EXPECT_TRUE(run.HasLogContaining("[HA-ERROR] ha_get_sn:")) << run.Describe();
                 EXPECT_TRUE(run.HasLogContaining("Failed to get HA serial number from conf."));
                 EXPECT_TRUE(run.HasLogContaining("Failed to get serial number"));
                 for (const auto &rec : run.logs) {
                     EXPECT_EQ(rec.message.find("SN"), std::string::npos) << rec.message;
                 }
             }) {
    char buf[36];
    ASSERT_EQ(HAGetSN(0, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "PAIRSN01");
    ASSERT_EQ(HAGetSN(1, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "PAIRCUSTOM");
    ASSERT_EQ(BRENGetSerialNumber(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "PAIRSN01");
    ASSERT_EQ(BRENGetCustomSerialNumber(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "PAIRCUSTOM");

    // A cut serial would be another serial.
    char small[8];
    std::memset(small, 'x', sizeof small);
    BLIBCErrSet(0, nullptr, 0);
    ASSERT_EQ(HAGetSN(0, small, sizeof small), 0);
    EXPECT_EQ(std::string(small, sizeof small), std::string(sizeof small, '\0'));
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);

    // No serial in ha.conf: the machine's own, without its line end.
    WriteFile("/usr/bren/etc/packages/HighAvailability/ha.conf", "host0=\"a\"\n");
    ::unlink("/tmp/.ha.conf");
    ASSERT_EQ(HAGetSN(0, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "KERNSN");
    ASSERT_EQ(HAGetSN(1, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "KERNCUSTOM");
    WriteFile("/proc/sys/kernel/bren_serial", "123456789012");
    char ten[10];
    BLIBCErrSet(0, nullptr, 0);
    ASSERT_EQ(HAGetSN(0, ten, sizeof ten), 0);
    EXPECT_STREQ(ten, "");
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);

    ::unlink("/proc/sys/kernel/bren_custom_serial");
    EXPECT_EQ(HAGetSN(1, buf, sizeof buf), -1);
    EXPECT_EQ(HAGetSN(0, nullptr, 8), -1);
    EXPECT_EQ(HAGetSN(0, buf, 0), -1);
}

SANDBOX_TEST(HaSerial, WithoutHaTheKernelSerial, [](Root &root) {
    SerialFixture(root);
    root.Remove("/tmp/.ha.running");
    root.File("/tmp/.ha.not.running", "");
    root.File("/tmp/.not.dualhead", "");
}) {
    char buf[36];
    ASSERT_EQ(BRENGetSerialNumber(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "KERNSN");
    ASSERT_EQ(BRENGetCustomSerialNumber(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "KERNCUSTOM");
}

SANDBOX_TEST(HaSerial, TwoHeadModelWithoutHa, [](Root &root) {
    SerialFixture(root);
    root.Remove("/tmp/.ha.running");
    root.File("/tmp/.ha.not.running", "");
    root.File("/tmp/.dualhead", "");
}) {
    char buf[36];
    EXPECT_EQ(BRENGetSerialNumber(buf, sizeof buf), -1);
    EXPECT_EQ(BRENGetCustomSerialNumber(buf, sizeof buf), -1);
}
