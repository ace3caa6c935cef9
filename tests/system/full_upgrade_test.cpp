// The real updater runs a complete full upgrade of a generated patch in a
// sandbox machine: boot partition replaced and verified, release placed on
// the volume with its checksum line, migration copy on the system device
// (which the recover check then accepts), and the closing steps: the
// two-head stop on a failed migration copy, the restart-mark reset of a
// refused upgrade and the database dump of very old releases.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sandbox.h"
#include "upgrade_fixture.h"

using bren::sandbox::Root;
using bren::sandbox::RunResult;
using namespace upgrade_fixture;
using Strings = std::vector<std::string>;

namespace {

const char kCongratulations[] =
    "Congratulations!! The update has been completed!! Do configupdate when next bootup.";

void ExpectNothingMounted(Root &root) {
    const std::string mounts = root.ReadFile("/standin-log/mounts");
    for (const char *point : {" /tmpRoot ", " /tmp/bootmnt "})
        EXPECT_EQ(mounts.find(point), std::string::npos) << point << " left mounted:\n" << mounts;
}

}  // namespace

TEST(FullUpgrade, CompletesAndTheRecoverCheckAcceptsTheCopy) {
    for (const bool fShutdownLetter : {false, true}) {
        SCOPED_TRACE(fShutdownLetter ? "-s" : "plain");
        Root root;
        VolumeTmpfs volume(root, 64);
        std::string why;
        if (!MachineBuild(root, Machine{}, &why)) GTEST_SKIP() << why;
        const std::string rootTar = PatchRootTar(root);
        const std::string newZImage = root.ReadFile(std::string(kPatchDir) + "/zImage");

        RunResult r = Upgrade(root, fShutdownLetter ? Strings{"-s"} : Strings{});
        ASSERT_TRUE(r.Exited(0)) << r.Describe();
        EXPECT_TRUE(ProgressIs(root, fShutdownLetter ? "S:0:" : "R:0:"));
        EXPECT_TRUE(r.HasLog(kCongratulations));
        EXPECT_NE(root.ReadFile("/var/log/brenupdate.log").find(kCongratulations), std::string::npos);
        EXPECT_FALSE(r.HasLogContaining("Failed to accomplish the update!"));

        // The release on the volume, unpacked, with its checksum line.
        EXPECT_TRUE(root.ReadFile("/volume1/BrenUpgrade.tar") == rootTar);
        ExpectChecksumLine(root, "BrenUpgrade.tar");
        EXPECT_TRUE(root.Exists("/volume1/BrenUpgradePackages/DemoPackage.spk"));
        EXPECT_TRUE(root.Exists("/volume1/BrenUpgradeIndexdb.txz"));
        EXPECT_TRUE(root.Exists("/volume1/BrenUpgradeBrenhdpackImg.txz"));
        EXPECT_FALSE(root.Exists("/volume1/brenb@ckup"));
        ExpectNothingMounted(root);

        // The boot partition holds the new images and passes its own check.
        RunResult boot = OnDevice(root, "/dev/brenboot2", "cat zImage > /standin-log/zImage; ls");
        ASSERT_TRUE(boot.Exited(0)) << boot.Describe();
        EXPECT_TRUE(root.ReadFile("/standin-log/zImage") == newZImage);
        EXPECT_NE(boot.stdoutText.find("checksum.bren"), std::string::npos) << boot.stdoutText;

        // The migration copy, and the recover check of that system device.
        RunResult copy = OnDevice(root, "/dev/sata1p1", "ls .bren/patch");
        ASSERT_TRUE(copy.Exited(0)) << copy.Describe();
        for (const char *name : {"VERSION", "updater", "zImage", "rd.gz", "grub_cksum.bren", "checksum.bren"})
            EXPECT_NE(copy.stdoutText.find(std::string(name) + "\n"), std::string::npos) << name;
        EXPECT_EQ(copy.stdoutText.find("hda1.tgz"), std::string::npos);
        RunResult recover = root.Shell("mount /dev/sata1p1 /tmpRoot && " + Quote(bren::sandbox::kUpdater) +
                                       " -a /tmpRoot; rc=$?; umount /tmpRoot; exit $rc");
        EXPECT_TRUE(recover.Exited(0)) << recover.Describe();
    }
}

namespace {

// A probe body: appends its tag and the progress record as it stands when
// the probe runs ("-" before the first record) to /standin-log/progress.seen.
std::string ProgressProbe(const std::string &tag) {
    return "{ printf '%s ' " + Quote(tag) +
           "; cut -d' ' -f1 /tmp/update.progress 2>/dev/null || echo -; } >> /standin-log/progress.seen\n";
}

}  // namespace

// The steps see the progress record of their stage: programs that the
// upgrade starts in its order note what the record says at that moment.
// The driver's notes come in the same order.
TEST(FullUpgrade, EachStepRunsUnderItsProgressRecord) {
    Root root;
    VolumeTmpfs volume(root, 64);
    std::string why;
    if (!MachineBuild(root, Machine{}, &why)) GTEST_SKIP() << why;
    root.StandInScript(std::string(kPatchDir) + "/updater_manutil", ProgressProbe("manutil"));
    root.File(std::string(kPatchDir) + "/uboot_do_upd.sh", ProgressProbe("uboot"));
    // The boot images' backup folder, then the migration copy's.
    root.StandInScript("/bin/mkdir", "case \"$*\" in\n"
                                     "*/brenb@ckup) " + ProgressProbe("boot backup") + ";;\n"
                                     "*/.bren/patch) " + ProgressProbe("migration copy") + ";;\n"
                                     "esac\nexec /usr/bin/mkdir \"$@\"\n");
    root.StandInScript(std::string(kPatchDir) + "/brenfwupgrade", ProgressProbe("firmware"));

    RunResult r = Upgrade(root);
    ASSERT_TRUE(r.Exited(0)) << r.Describe();
    EXPECT_EQ(root.ReadFile("/standin-log/progress.seen"),
              "manutil -\n"
              "uboot P:0:\n"
              "boot backup P:30:\n"
              "migration copy C:0:\n"
              "firmware C:70:\n");
    EXPECT_TRUE(ProgressIs(root, "R:0:"));

    // The driver's own notes, in their order.
    const Strings notes = {"Start of the updater...",
                           "==== Start flash update ====",
                           "This is X86 platform",
                           "The BrenBoot partitions exist.",
                           "==== Finish flash update ====",
                           "==== Finish updater post-action ====",
                           kCongratulations};
    Strings seen;
    for (const auto &record : r.logs)
        if (std::find(notes.begin(), notes.end(), record.text) != notes.end()) seen.push_back(record.text);
    EXPECT_EQ(seen, notes) << r.Describe();
    const std::string upgradeLog = root.ReadFile("/var/log/brenupdate.log");
    EXPECT_NE(upgradeLog.find("\tStart of the update...\n"), std::string::npos) << upgradeLog;
    EXPECT_LT(upgradeLog.find("\tStart of the update...\n"), upgradeLog.find(kCongratulations)) << upgradeLog;
}

// A failed migration copy stops the upgrade only where two heads share the
// system; the boot partition is then rolled back.
TEST(FullUpgrade, MigrationBackupFailureStopsOnlyTwoHeads) {
    for (const bool fDualHead : {true, false}) {
        SCOPED_TRACE(fDualHead ? "two heads" : "one head");
        Root root;
        VolumeTmpfs volume(root, 64);
        Machine m;
        m.systemDevice = false;
        m.dualHead = fDualHead;
        std::string why;
        if (!MachineBuild(root, m, &why)) GTEST_SKIP() << why;

        RunResult r = Upgrade(root);
        EXPECT_TRUE(r.HasLog("Failed to backup image")) << r.Describe();
        RunResult boot = OnDevice(root, "/dev/brenboot2", "cat zImage");
        if (fDualHead) {
            EXPECT_TRUE(r.Exited(61)) << r.Describe();
            EXPECT_TRUE(ProgressIs(root, "C:-61:"));
            EXPECT_EQ(boot.stdoutText, kOldZImage);
            EXPECT_TRUE(r.HasLog("Failed to accomplish the update! (errno = 61)"));
            for (const char *name : kUpgradeNames) EXPECT_FALSE(root.Exists(std::string("/volume1/") + name)) << name;
        } else {
            EXPECT_TRUE(r.Exited(0)) << r.Describe();
            EXPECT_NE(boot.stdoutText, kOldZImage);
            EXPECT_TRUE(root.Exists("/volume1/BrenUpgrade.tar"));
        }
        EXPECT_FALSE(root.Exists("/volume1/brenb@ckup"));
        ExpectNothingMounted(root);
    }
}

namespace {

void ServiceMake(Root &root, const std::string &name, bool fPackage, const std::string &custom) {
    root.File("/usr/bren/etc/brenservice.d/" + name + ".cfg",
              std::string(R"({"auto_start":"yes","init_job_map":{"upstart":["a"]})") +
                  (fPackage ? R"(,"is_package":"yes"})" : "}"));
    root.File("/run/brenservice/service/" + name + ".cfg", R"({"custom":)" + custom + "}");
}

}  // namespace

// An installed build too old for the patch is refused (exit 20); the
// failure tail then takes the upgrade mark off the package services, but
// only on build 7135.
TEST(FullUpgrade, RefusedUpgradeResetsTheRestartReasonOn7135) {
    for (const char *szBuild : {"7135", "7000"}) {
        SCOPED_TRACE(szBuild);
        Root root;
        Machine m;
        m.installedBuild = szBuild;
        std::string why;
        if (!MachineBuild(root, m, &why)) GTEST_SKIP() << why;
        ServiceMake(root, "pkg", true, R"(["vks-upgrade","keep"])");
        ServiceMake(root, "base", false, R"(["vks-upgrade"])");

        RunResult r = Upgrade(root);
        EXPECT_TRUE(r.Exited(20)) << r.Describe();
        EXPECT_TRUE(ProgressIs(root, "A:-20:"));
        EXPECT_TRUE(r.HasLogContaining("fail to analyze, error = 20, ")) << r.Describe();
        const std::string pkg = root.ReadFile("/run/brenservice/service/pkg.cfg");
        const std::string base = root.ReadFile("/run/brenservice/service/base.cfg");
        EXPECT_NE(base.find("vks-upgrade"), std::string::npos);
        EXPECT_NE(pkg.find("keep"), std::string::npos);
        if (std::string(szBuild) == "7135") {
            EXPECT_EQ(pkg.find("vks-upgrade"), std::string::npos) << pkg;
            EXPECT_TRUE(r.HasLog("Start reset reason for v.7135 "));
        } else {
            EXPECT_NE(pkg.find("vks-upgrade"), std::string::npos) << pkg;
            EXPECT_TRUE(r.HasLog("No need to reset reason for v.7000 ")) << r.Describe();
        }
    }
}

// Only the installer's ramdisk gets an installed build as old as 5873 past
// the version gate; the upgrade then dumps the database with a script that
// is gone afterwards.
TEST(FullUpgrade, NetworkInstallOfAnOldReleaseDumpsTheDatabase) {
    Root root;
    Machine m;
    m.installedBuild = "5873";
    m.netInstall = true;
    std::string why;
    if (!MachineBuild(root, m, &why)) GTEST_SKIP() << why;
    bren::sandbox::StandInAnswer link;
    link.stdoutText = "/volume1/@database/pgsql\n";
    root.StandIn("/usr/bin/readlink", link);
    root.Directory("/volume1/@database/pgsql");
    root.StandInScript("/usr/bren/etc.defaults/rc.sysv/S20pgsql.sh", ProgressProbe("database"));
    root.StandIn("/usr/bin/pg_dumpall");

    RunResult r = Upgrade(root);
    ASSERT_TRUE(r.Exited(0)) << r.Describe();
    auto service = root.Calls("/usr/bren/etc.defaults/rc.sysv/S20pgsql.sh");
    ASSERT_EQ(service.size(), 2u);
    EXPECT_EQ(service[0].args, Strings{"start"});
    EXPECT_EQ(service[1].args, Strings{"stop"});
    ASSERT_EQ(root.Calls("pg_dumpall").size(), 1u);
    EXPECT_FALSE(r.HasLog("Failed to dump pgsql database."));
    EXPECT_EQ(root.ReadFile("/standin-log/progress.seen"), "database C:100:\ndatabase C:100:\n");
    for (const std::string &name : root.List("/tmp"))
        EXPECT_EQ(name.find("DDPGDUMP"), std::string::npos) << name;
}

TEST(FullUpgrade, ManufacturingToolRunsFromThePatchDirectory) {
    // The runner starts its children in "/", so the tool is named by its
    // full path; its outcome never stops the upgrade.
    for (int status : {0, 3}) {
        SCOPED_TRACE(status);
        Root root;
        Machine m;
        std::string why;
        if (!MachineBuild(root, m, &why)) GTEST_SKIP() << why;
        bren::sandbox::StandInAnswer answer;
        answer.exitStatus = status;
        root.StandIn(std::string(kPatchDir) + "/updater_manutil", answer);

        RunResult r = Upgrade(root);
        ASSERT_TRUE(r.Exited(0)) << r.Describe();
        EXPECT_TRUE(r.HasLog("updater_manutil exist, execute updater_manutil")) << r.Describe();
        const auto calls = root.Calls("updater_manutil");
        ASSERT_EQ(calls.size(), 1u) << r.Describe();
        EXPECT_EQ(calls[0].args, (Strings{kPatchDir, "/volume1"}));
        EXPECT_EQ(r.HasLog(std::string("Fail to execute ") + kPatchDir + "/updater_manutil"), status != 0);
    }
}

// Started by its name alone (found on the PATH), the updater takes its patch
// from the target volume's "upd@te" folder.
TEST(FullUpgrade, ProgramNamedWithoutADirectoryTakesThePatchOfTheVolume) {
    Root root;
    std::string why;
    if (!MachineBuild(root, Machine{}, &why)) GTEST_SKIP() << why;
    root.Symlink("/usr/local/bin/updater", "/volume1/upd@te/updater");
    root.StandIn(std::string(kPatchDir) + "/updater_manutil");

    RunResult r = root.Run({"/bin/sh", "-c", "cd / && exec updater"});
    ASSERT_TRUE(r.Exited(0)) << r.Describe();
    EXPECT_TRUE(ProgressIs(root, "R:0:"));
    const auto calls = root.Calls("updater_manutil");
    ASSERT_EQ(calls.size(), 1u) << r.Describe();
    EXPECT_EQ(calls[0].args, (Strings{"/volume1/upd@te", "/volume1"}));
}
