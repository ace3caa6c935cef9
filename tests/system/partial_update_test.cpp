// The small update (-r) and the group update (-g) of the real updater in a
// sandbox machine: which steps of the full upgrade each one runs, and what a
// failure after the boot partition leaves there (rolled back or not).
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sandbox.h"
#include "upgrade_fixture.h"

using bren::sandbox::Root;
using bren::sandbox::RunResult;
using bren::sandbox::StandInAnswer;
using namespace upgrade_fixture;
using Strings = std::vector<std::string>;

namespace {

// How often the boot images were let settle before their verification.
size_t Settles(const RunResult &r) {
    size_t n = 0;
    for (const auto &s : r.sleeps) n += s.duration == std::chrono::seconds(5);
    return n;
}

std::string BootZImage(Root &root) { return OnDevice(root, "/dev/brenboot2", "cat zImage").stdoutText; }

bool MigrationCopied(Root &root) { return OnDevice(root, "/dev/sata1p1", "test -d .bren/patch").Exited(0); }

bool Placed(Root &root) {
    for (const char *name : kUpgradeNames)
        if (root.Exists(std::string("/volume1/") + name)) return true;
    return false;
}

// The flash tool and what it needs; insmod fails, which fails the BIOS update.
void BiosThatFails(Root &root) {
    root.File(std::string(kPatchDir) + "/platform.ini", "[Multi-FD]\nboard=bios.fd\n");
    root.File(std::string(kPatchDir) + "/H2OFFT-Lx64", "#!/bin/sh\nexit 0\n", 0755);
    root.File("/lib/modules/phy_alloc.ko", "module bytes\n");
    StandInAnswer insmod;
    insmod.exitStatus = 1;
    root.StandIn("/sbin/insmod", insmod);
    root.StandIn("/sbin/rmmod");
}

}  // namespace

TEST(PartialUpdate, StepsOfTheSmallAndTheGroupUpdate) {
    const struct {
        const char *name;
        Strings args;
        bool emmc;        // the platform boots from eMMC
        const char *volume;  // the target volume
        bool migrationCopy;
        bool sasTool;     // copied to the volume by the small update
        size_t settles;   // verifications of the installed boot images
        bool firmware;    // the firmware download ran
        bool bootList;    // the boot partition's list was rebuilt (the old one has none)
    } cases[] = {
        {"small update", {"-r", "/volume1"}, false, "/volume1", false, true, 0, true, false},
        {"small update of another volume", {"-r", "/volume2"}, false, "/volume2", false, true, 0, true, false},
        {"small update keeping the backup", {"-r", "/volume1", "-i"}, false, "/volume1", true, true, 0, true, false},
        {"group update", {"-g"}, false, "/volume1", false, false, 1, false, true},
        // The group update's volume is then "/tmp", and the system archive
        // stays on the boot partition.
        {"group update of an eMMC machine", {"-g"}, true, "/tmp", false, false, 1, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Root root;
        Machine m;
        m.patchOptions = {"--sas-tool"};
        std::string why;
        if (!MachineBuild(root, m, &why)) GTEST_SKIP() << why;
        if (c.emmc)
            root.File("/etc.defaults/breninfo.conf", "unique=\"bren_x86_ds\"\nos_name=\"VKS\"\nsupport_emmc_boot=\"yes\"\n");
        root.StandIn(std::string(kPatchDir) + "/brenfwupgrade");
        const char *const volumes[] = {"/volume1", "/volume2", "/tmp"};
        for (const char *volume : volumes) root.File(std::string(volume) + "/brenb@ckup/old", "old\n");
        const std::string newZImage = root.ReadFile(std::string(kPatchDir) + "/zImage");

        RunResult r = Upgrade(root, c.args);
        ASSERT_TRUE(r.Exited(0)) << r.Describe();
        EXPECT_TRUE(ProgressIs(root, "R:0:"));
        EXPECT_TRUE(r.HasLog("Congratulations!! The update has been completed!! Do configupdate when next bootup."));
        EXPECT_TRUE(BootZImage(root) == newZImage);
        EXPECT_EQ(OnDevice(root, "/dev/brenboot2", "test -e hda1.tgz").Exited(0), c.emmc);
        EXPECT_EQ(OnDevice(root, "/dev/brenboot2", "test -e checksum.bren").Exited(0), c.bootList);
        EXPECT_EQ(Settles(r), c.settles) << r.Describe();
        // Neither places the release.
        EXPECT_FALSE(Placed(root));
        EXPECT_EQ(MigrationCopied(root), c.migrationCopy);
        EXPECT_EQ(root.Exists(std::string(c.volume) + "/sas_fw_upgrade_tool"), c.sasTool);
        EXPECT_EQ(root.Calls("brenfwupgrade").size(), c.firmware ? 1u : 0u);
        // The backup folder of the target volume is removed, no other.
        for (const char *volume : volumes)
            EXPECT_EQ(root.Exists(std::string(volume) + "/brenb@ckup"), std::string(volume) != c.volume) << volume;
    }
}

TEST(PartialUpdate, FailuresInAndAfterTheBootPartition) {
    const struct {
        const char *name;
        Strings args;
        bool rdLineMissing;   // the patch's list has no line for rd.gz
        bool specialFactory;  // the patch holds ".update_brenboot1"
        bool biosFails;
        int exit;
        const char *log;
        bool rolledBack;  // the old boot images are back
    } cases[] = {
        // zImage is installed before rd.gz fails; a group update has no
        // backup to restore from, so it leaves the new zImage there.
        {"group update, install fails", {"-g"}, true, false, false, 16, "failed to install images", false},
        {"full upgrade, BIOS fails", {}, false, false, true, 21, "fail to upgrade BIOS", true},
        {"small update, BIOS fails", {"-r", "/volume1"}, false, false, true, 21, "fail to upgrade BIOS", true},
        {"group update, BIOS fails", {"-g"}, false, false, true, 21, "fail to upgrade BIOS", false},
        // No factory partition to mount here.
        {"group update, special factory update fails", {"-g"}, false, true, false, 21,
         "fail to specially upgrade factory partition", false},
        {"full upgrade passes the special factory file by", {}, false, true, false, 0, nullptr, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Root root;
        std::string why;
        if (!MachineBuild(root, Machine{}, &why)) GTEST_SKIP() << why;
        if (c.rdLineMissing) {
            const std::string list = std::string(kPatchDir) + "/checksum.bren";
            std::string kept, text = root.ReadFile(list);
            for (size_t at = 0, end; at < text.size(); at = end + 1) {
                end = text.find('\n', at);
                const std::string line = text.substr(at, end - at);
                if (line.find("rd.gz") == std::string::npos) kept += line + "\n";
            }
            ASSERT_NE(kept, text);
            root.File(list, kept);
        }
        if (c.specialFactory) root.File(std::string(kPatchDir) + "/.update_brenboot1", "");
        if (c.biosFails) BiosThatFails(root);
        // Left by an earlier attempt: a roll-back takes it away.
        root.File("/volume1/BrenUpgrade.tar.gz", "stale release\n");
        const std::string newZImage = root.ReadFile(std::string(kPatchDir) + "/zImage");

        RunResult r = Upgrade(root, c.args);
        ASSERT_TRUE(r.Exited(c.exit)) << r.Describe();
        if (c.exit == 0) {
            EXPECT_TRUE(ProgressIs(root, "R:0:"));
            EXPECT_FALSE(r.HasLog("fail to specially upgrade factory partition"));
            EXPECT_TRUE(BootZImage(root) == newZImage);
            continue;
        }
        EXPECT_TRUE(r.HasLog(c.log)) << r.Describe();
        const std::string tail = "Failed to accomplish the update! (errno = " + std::to_string(c.exit) + ")";
        EXPECT_TRUE(ProgressIs(root, "P:-" + std::to_string(c.exit) + ":"));
        EXPECT_TRUE(r.HasLog(tail));
        EXPECT_NE(root.ReadFile("/var/log/brenupdate.log").find(tail), std::string::npos);
        EXPECT_EQ(r.HasLogContaining("Restoring ["), c.rolledBack) << r.Describe();
        if (c.rolledBack) {
            EXPECT_EQ(BootZImage(root), kOldZImage);
        } else {
            EXPECT_TRUE(BootZImage(root) == newZImage);
        }
        for (const std::string name : kUpgradeNames)
            EXPECT_EQ(root.Exists("/volume1/" + name), name == "BrenUpgrade.tar.gz" && !c.rolledBack) << name;
        EXPECT_FALSE(root.Exists("/volume1/brenb@ckup"));
    }
}
