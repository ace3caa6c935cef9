// The factory-partition and BIOS modes of the real updater ("-f", "-b") in a
// sandbox root: the EFI system partition is an ext2 image at
// "/dev/brenboot1", the flash tool a script in the patch directory that
// records what it saw, insmod and rmmod stand-ins.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "factory/factory.h"
#include "hw/boot_lock.h"
#include "sandbox.h"

using namespace bren::sandbox;

namespace {

const char kPatch[] = "/patch";
const char kHardLockup[] = "/proc/sys/kernel/hardlockup_panic";
const char kModule[] = "/lib/modules/phy_alloc.ko";

struct Machine {
    bool espDevice = true;
    bool platformIni = true;
    bool module = true;
    int flashStatus = -1;  // -1: the patch has no flash tool
    int insmodStatus = 0;
    bool lockupSwitch = true;  // false: a directory stands where the switch is
    bool memDevice = false;    // "/dev/mem" is there before the run
    bool devReadOnly = false;  // no node can be made in /dev
};

bool Build(Root &root, const Machine &m, std::string *why) {
    if (m.espDevice) {
        const std::string image = root.ScratchPath("boot1.img");
        Root::MakeExt2Image(image, 8);
        if (!root.AttachImage(image, "/dev/brenboot1", why)) return false;
    }
    root.File("/initrd", "");
    root.Directory("/var/log");
    root.File("/proc/sys/kernel/bren_install_flag", "0\n");
    if (m.lockupSwitch) root.File(kHardLockup, "1\n");
    else root.Directory(kHardLockup);
    if (m.memDevice) root.Device("/dev/mem", S_IFCHR, 1, 1, 0640);
    root.Directory(kPatch);
    if (m.platformIni) root.File(std::string(kPatch) + "/platform.ini", "[Multi-FD]\nboard=bios.fd\n");
    if (m.module) root.File(kModule, "module bytes\n");
    if (m.flashStatus >= 0) {
        root.File(std::string(kPatch) + "/H2OFFT-Lx64",
                  "#!/bin/sh\n"
                  "{ echo \"args=$*\"; echo \"lockup=$(cat /proc/sys/kernel/hardlockup_panic)\";\n"
                  "  grep -q ' /boot/efi ' /proc/mounts && echo esp=mounted;\n"
                  "  stat -c 'mem=%F %t:%T %a' /dev/mem; } > /tmp/flash.seen\n"
                  "exit " + std::to_string(m.flashStatus) + "\n",
                  0755);
    }
    StandInAnswer insmod;
    insmod.exitStatus = m.insmodStatus;
    root.StandIn("/sbin/insmod", insmod);
    root.StandIn("/sbin/rmmod");
    return true;
}

// updater -b, then whether the ESP is still mounted and /dev/mem exists.
RunResult RunBios(Root &root, const Machine &m = {}) {
    return root.Shell(std::string(m.devReadOnly ? "mount -o remount,ro /dev; " : "") + UPDATER_BINARY + " -b " + kPatch +
                      "; rc=$?; grep -c ' /boot/efi ' /proc/mounts > /esp.seen;"
                      " test -e /dev/mem && echo yes > /mem.seen; exit $rc");
}

}  // namespace

TEST(BiosUpdate, FlashToolStatuses) {
    struct Case {
        int status;
        int exit;
        const char *log;
    } cases[] = {
        {0, 0, nullptr},
        {4, 0, nullptr},
        {3, 0, "Can't find BIOS image, skip BIOS updating."},
        {20, 0, "No match name in Multi-FD, did you forget to customize platform.ini? skip BIOS updating."},
        {1, 21, "./H2OFFT-Lx64 -BIOS -ALL -N failed! 1"},
        // The statuses beside those that mean done or skipped fail too.
        {2, 21, "./H2OFFT-Lx64 -BIOS -ALL -N failed! 2"},
        {5, 21, "./H2OFFT-Lx64 -BIOS -ALL -N failed! 5"},
        {19, 21, "./H2OFFT-Lx64 -BIOS -ALL -N failed! 19"},
        {21, 21, "./H2OFFT-Lx64 -BIOS -ALL -N failed! 21"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("flash tool exits " + std::to_string(c.status));
        Root root;
        Machine m;
        m.flashStatus = c.status;
        std::string why;
        if (!Build(root, m, &why)) GTEST_SKIP() << why;
        RunResult r = RunBios(root);
        EXPECT_TRUE(r.Exited(c.exit)) << r.Describe();
        if (c.log) {
            EXPECT_TRUE(r.HasLog(c.log)) << r.Describe();
        }
        EXPECT_EQ(r.HasLog("fail to upgrade BIOS"), c.exit != 0);
        // During the flash: no lockup panic, the ESP mounted, the memory device.
        EXPECT_EQ(root.ReadFile("/tmp/flash.seen"),
                  "args=-BIOS -ALL -N\nlockup=0\nesp=mounted\nmem=character special file 1:1 640\n");
        // Afterwards the machine is as it was.
        EXPECT_EQ(root.ReadFile(kHardLockup), "1");
        EXPECT_EQ(root.ReadFile("/esp.seen"), "0\n");
        ASSERT_EQ(root.Calls("/sbin/insmod").size(), 1u);
        EXPECT_EQ(root.Calls("/sbin/insmod")[0].args, std::vector<std::string>{kModule});
        ASSERT_EQ(root.Calls("/sbin/rmmod").size(), 1u);
        EXPECT_EQ(root.Calls("/sbin/rmmod")[0].args, std::vector<std::string>{"phy_alloc"});
        EXPECT_FALSE(root.Exists("/tmp/update.progress"));
    }
}

TEST(BiosUpdate, MissingFilesSkipAndFailedPreparationsFail) {
    struct Case {
        const char *what;
        Machine m;
        int exit;
        const char *log;
    } cases[] = {
        {"no flash tool", {}, 0, "Bios upgrade needed file not exist, skip BIOS updating"},
        {"no platform.ini", {.platformIni = false, .flashStatus = 0}, 0,
         "Bios upgrade needed file not exist, skip BIOS updating"},
        {"no module", {.module = false, .flashStatus = 0}, 0, "Bios upgrade needed file not exist, skip BIOS updating"},
        {"module not loaded", {.flashStatus = 0, .insmodStatus = 1}, 21, "insert module failed!"},
        {"no ESP", {.espDevice = false, .flashStatus = 0}, 21, "fail to mount ESP"},
        {"no memory device", {.flashStatus = 0, .devReadOnly = true}, 21, "fail to mknod /dev/mem, errno=30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Root root;
        std::string why;
        if (!Build(root, c.m, &why)) GTEST_SKIP() << why;
        RunResult r = RunBios(root, c.m);
        EXPECT_TRUE(r.Exited(c.exit)) << r.Describe();
        EXPECT_TRUE(r.HasLog(c.log)) << r.Describe();
        EXPECT_FALSE(root.Exists("/tmp/flash.seen")) << "the flash tool did not run";
        EXPECT_EQ(root.ReadFile(kHardLockup), "1\n") << "the lockup switch was not touched";
        EXPECT_EQ(root.ReadFile("/esp.seen"), "0\n");
        // A skipped update leaves /dev/mem alone and loads nothing.
        const bool skipped = c.exit == 0;
        EXPECT_EQ(root.Exists("/mem.seen"), !skipped && !c.m.devReadOnly);
        EXPECT_EQ(root.Calls("/sbin/insmod").size(), skipped || c.m.devReadOnly ? 0u : 1u);
        // The module is removed on every path.
        EXPECT_EQ(root.Calls("/sbin/rmmod").size(), 1u);
    }
}

// Neither an existing memory device nor a lockup switch that cannot be
// written stops the flash: the latter is only logged, both ways.
TEST(BiosUpdate, PreparationsThatOnlyLog) {
    struct Case {
        const char *what;
        Machine m;
        std::vector<std::string> logs;
    } cases[] = {
        {"memory device already there", {.flashStatus = 0, .memDevice = true}, {}},
        {"lockup switch not writable", {.flashStatus = 0, .lockupSwitch = false},
         {"fail to disable hardlockup_panic", "fail to enable hardlockup_panic"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Root root;
        std::string why;
        if (!Build(root, c.m, &why)) GTEST_SKIP() << why;
        RunResult r = RunBios(root);
        EXPECT_TRUE(r.Exited(0)) << r.Describe();
        EXPECT_FALSE(r.HasLog("fail to upgrade BIOS"));
        EXPECT_TRUE(r.LogsMatching("mknod").empty()) << r.Describe();
        for (const std::string &log : c.logs) EXPECT_TRUE(r.HasLog(log)) << r.Describe();
        EXPECT_EQ(r.HasLogContaining("hardlockup_panic"), !c.logs.empty());
        EXPECT_TRUE(root.Exists("/tmp/flash.seen")) << "the flash tool ran";
        EXPECT_EQ(root.ReadFile("/esp.seen"), "0\n");
        EXPECT_EQ(root.Calls("/sbin/rmmod").size(), 1u);
    }
}

TEST(FactoryPartition, FactoryModeNeedsNoUpgrade) {
    for (bool withVersion : {true, false}) {
        SCOPED_TRACE(withVersion ? "hardware version readable" : "no hardware version");
        Root root;
        root.File("/initrd", "");
        root.Directory(kPatch);
        root.File("/proc/sys/kernel/bren_install_flag", "untouched\n");
        if (withVersion) root.File("/proc/sys/kernel/bren_hw_version", "BREN-X86-j1\n");
        RunResult r = root.Run({UPDATER_BINARY, "-f", kPatch});
        EXPECT_TRUE(r.Exited(0)) << r.Describe();
        const char *expected = withVersion ? "This model BREN-X86 needs no factory upgrade" : "Failed to get HW version";
        EXPECT_TRUE(r.HasLog(expected)) << r.Describe();
        // The factory partition is not locked.
        EXPECT_EQ(root.ReadFile("/proc/sys/kernel/bren_install_flag"), "untouched\n");
        EXPECT_FALSE(root.Exists("/tmp/update.progress"));
    }
}

SANDBOX_TEST(ProcValueWrite, ChecksTheWriteAtTheClose, [](Root &root) { root.File(kHardLockup, "1\n"); }) {
    EXPECT_EQ(ProcValueWrite(kHardLockup, "0"), 0);
    std::ifstream in(kHardLockup);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "0");
    // The refusal only shows when the buffered value is flushed at the close.
    EXPECT_EQ(ProcValueWrite("/dev/full", "1"), -1);
    EXPECT_EQ(ProcValueWrite("/no/such/dir/entry", "1"), -1);
    EXPECT_EQ(ProcValueWrite(nullptr, "1"), -1);
    EXPECT_EQ(ProcValueWrite(kHardLockup, nullptr), -1);
}

SANDBOX_TEST(FactoryPartition, ClearsTheFlagAndRefusesNone) {
    EXPECT_EQ(FactoryPartitionUpdate(nullptr), 21);
    int fSpecial = 7;
    EXPECT_EQ(FactoryPartitionUpdate(&fSpecial), 0);
    EXPECT_EQ(fSpecial, 0);
}
