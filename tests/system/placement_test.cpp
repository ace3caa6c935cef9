// Placement of the release during a real full upgrade: decompression with
// room or with -x, a move without room, a patch without a root archive, and
// the failures of the essential steps (exit 26), which roll the boot
// partition back and leave no upgrade file on the volume.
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

// 2^36 KiB: more than any test machine's volume holds.
const std::string kHugeKiB = "68719476736";

struct PlaceCase {
    const char *szName;
    Strings patchOptions;
    Strings args;
    const char *szArchive;  // what the volume holds afterwards, nullptr: no archive
    const char *szLogRegex;
};

const PlaceCase kPlaces[] = {
    {"room", {}, {}, "BrenUpgrade.tar", "^Decompress hda1.tgz to BrenUpgrade.tar$"},
    {"extract_flag_without_room", {"--extract-size", kHugeKiB}, {"-x"}, "BrenUpgrade.tar",
     "^Decompress hda1.tgz to BrenUpgrade.tar$"},
    {"no_room", {"--extract-size", kHugeKiB}, {}, "BrenUpgrade.tar.gz", "^Require 68719486979 KB > free space [0-9]+ KB$"},
    {"no_root_archive", {"--no-root-archive"}, {}, nullptr, "^==== Finish updater post-action ====$"},
};

}  // namespace

TEST(Placement, DecompressOrMove) {
    for (const PlaceCase &c : kPlaces) {
        SCOPED_TRACE(c.szName);
        Root root;
        VolumeTmpfs volume(root, 64);
        Machine m;
        m.patchOptions = c.patchOptions;
        std::string why;
        if (!MachineBuild(root, m, &why)) GTEST_SKIP() << why;
        const std::string packed =
            c.szArchive ? root.ReadFile(std::string(kPatchDir) + "/hda1.tgz") : std::string();
        const std::string tar = c.szArchive ? PatchRootTar(root) : std::string();

        RunResult r = Upgrade(root, c.args);
        ASSERT_TRUE(r.Exited(0)) << r.Describe();
        EXPECT_NE(root.ReadFile("/standin-log/mounts").find(" /volume1 tmpfs "), std::string::npos);
        EXPECT_EQ(r.LogsMatching(c.szLogRegex).size(), 1u) << r.Describe();
        EXPECT_TRUE(root.Exists("/volume1/BrenUpgradePackages/DemoPackage.spk"));
        EXPECT_TRUE(root.Exists("/volume1/BrenUpgradeIndexdb.txz"));
        EXPECT_TRUE(root.Exists("/volume1/BrenUpgradeBrenhdpackImg.txz"));
        if (!c.szArchive) {
            EXPECT_FALSE(root.Exists("/volume1/checksum.bren"));
            EXPECT_FALSE(root.Exists("/volume1/BrenUpgrade.tar"));
            EXPECT_FALSE(root.Exists("/volume1/BrenUpgrade.tar.gz"));
            continue;
        }
        const std::string archive = std::string("/volume1/") + c.szArchive;
        // Compared as a flag: a mismatch would print megabytes.
        EXPECT_TRUE(root.ReadFile(archive) == (std::string(c.szArchive) == "BrenUpgrade.tar" ? tar : packed));
        ExpectChecksumLine(root, c.szArchive);
        const char *szOther = std::string(c.szArchive) == "BrenUpgrade.tar" ? "BrenUpgrade.tar.gz" : "BrenUpgrade.tar";
        EXPECT_FALSE(root.Exists(std::string("/volume1/") + szOther));
    }
}

namespace {

struct FailCase {
    const char *szName;
    Strings patchOptions;
    bool fChecksumDirectory;  // a directory where checksum.bren goes
    const char *szCksum;      // body of the platform cksum, or nullptr
};

// The platform cksum answers as usual except for the placed archive.
const char kCksumFailsForArchive[] = "[ \"$3\" = BrenUpgrade.tar ] && exit 1; exec /usr/bin/cksum-posix \"$@\"";
const char kCksumSilentForArchive[] = "[ \"$3\" = BrenUpgrade.tar ] && exit 0; exec /usr/bin/cksum-posix \"$@\"";

const FailCase kFailures[] = {
    {"corrupt_xz", {"--corrupt-root-archive"}, false, nullptr},
    {"checksum_directory", {}, true, nullptr},
    {"cksum_fails", {}, false, kCksumFailsForArchive},
    {"cksum_silent", {}, false, kCksumSilentForArchive},
};

}  // namespace

TEST(Placement, EssentialFailuresRollBack) {
    for (const FailCase &c : kFailures) {
        SCOPED_TRACE(c.szName);
        Root root;
        VolumeTmpfs volume(root, 64);
        Machine m;
        m.patchOptions = c.patchOptions;
        std::string why;
        if (!MachineBuild(root, m, &why)) GTEST_SKIP() << why;
        if (c.fChecksumDirectory) root.Directory("/volume1/checksum.bren");
        if (c.szCksum) {
            root.StandInCksum("/usr/bin/cksum-posix");
            root.StandInScript("/usr/bin/cksum", c.szCksum);
        }

        RunResult r = Upgrade(root);
        EXPECT_TRUE(r.Exited(26)) << r.Describe();
        EXPECT_TRUE(ProgressIs(root, "C:-26:"));
        EXPECT_TRUE(r.HasLog("Fail to move/extract hda1 and packages!!"));
        EXPECT_TRUE(r.HasLog("Failed to accomplish the update! (errno = 26)"));
        for (const char *name : kUpgradeNames) EXPECT_FALSE(root.Exists(std::string("/volume1/") + name)) << name;
        EXPECT_FALSE(root.Exists("/volume1/sas_fw_upgrade_tool"));
        EXPECT_FALSE(root.Exists("/volume1/brenb@ckup"));
        if (!c.fChecksumDirectory) {
            EXPECT_FALSE(root.Exists("/volume1/checksum.bren"));
        }

        // The boot partition holds the installed release's images again.
        RunResult boot = OnDevice(root, "/dev/brenboot2", "cat zImage");
        EXPECT_EQ(boot.stdoutText, kOldZImage) << boot.Describe();
    }
}

// A patch that skips the boot partitions never rolls them back.
TEST(Placement, FailureWithoutFlashUpdateLeavesTheBootPartition) {
    Root root;
    VolumeTmpfs volume(root, 64);
    Machine m;
    m.patchOptions = {"--noflashupdate", "--corrupt-root-archive"};
    std::string why;
    if (!MachineBuild(root, m, &why)) GTEST_SKIP() << why;
    RunResult r = Upgrade(root);
    EXPECT_TRUE(r.Exited(26)) << r.Describe();
    EXPECT_TRUE(r.HasLog("==== Skip flash update ===="));
    EXPECT_FALSE(r.HasLog("fail to rollback flash (mount)"));
    RunResult boot = OnDevice(root, "/dev/brenboot2", "cat zImage");
    EXPECT_EQ(boot.stdoutText, kOldZImage);
}

TEST(Placement, StalePackageFolderIsReplacedNotNested) {
    // An earlier upgrade placed its packages and the machine never booted
    // into it: the new packages must stand where the next boot looks.
    Root root;
    VolumeTmpfs volume(root, 64);
    Machine m;
    std::string why;
    if (!MachineBuild(root, m, &why)) GTEST_SKIP() << why;
    root.File("/volume1/BrenUpgradePackages/Old.spk", "old");

    RunResult r = Upgrade(root);
    ASSERT_TRUE(r.Exited(0)) << r.Describe();
    EXPECT_TRUE(root.Exists("/volume1/BrenUpgradePackages/DemoPackage.spk"));
    EXPECT_FALSE(root.Exists("/volume1/BrenUpgradePackages/packages"));
    EXPECT_FALSE(root.Exists("/volume1/BrenUpgradePackages/Old.spk"));
}
