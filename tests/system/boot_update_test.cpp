// The boot-partition update on a real ext2 boot partition (a loop device at
// "/dev/brenboot2"): the operations driven one by one inside the sandbox, and
// the real updater for the roads that end inside the boot-partition step or
// its roll-back, and for the recover check.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../support/test_util.h"
#include "boot/boot.h"
#include "core/cksum.h"
#include "hw/boot_lock.h"
#include "sandbox.h"
#include "updater.h"

using namespace bren::sandbox;

namespace {

using Files = std::map<std::string, std::string>;

const char kPatch[] = "/volume1/upd@te";
const char kBackup[] = "/volume1/brenb@ckup";
const char kSeen[] = "/seen";  // a copy of the boot partition taken after a run

// What the old boot partition holds.  It has no model.dtb; the patch brings one.
const Files kOldBoot = {
    {"zImage", "old kernel\n"},
    {"rd.gz", "old ramdisk\n"},
    {"vendor", "old vendor\n"},
    {"grub_cksum.bren", "old grub sums\n"},
    {"checksum.bren", "old boot list\n"},
    {"hda1.tgz", "old system archive\n"},
    {"updater", "old updater\n"},
    {"VERSION", "old version\n"},
    {"model_r1.dtb", "old r1 model\n"},
    {"i211Tools.tgz", "network driver tools\n"},
};

// The patch's boot files, under their names in the patch directory.
Files NewBootFiles() {
    return {
        {"zImage", "new kernel image, a little longer than the old one\n"},
        {"rd.gz", std::string(3000, 'r') + "new ramdisk\n"},
        {"vender", "new vendor data\n"},
        {"grub_cksum.bren", "new grub sums\n"},
        {"hda1.tgz", "new system archive\n"},
        {"model.dtb", "new model tree\n"},
    };
}

std::string KeyFile(const std::vector<std::pair<std::string, std::string>> &keys) {
    std::string text;
    for (const auto &[k, v] : keys) text += k + "=\"" + v + "\"\n";
    return text;
}

// The release tools' line for a file of the host: "CRC size name pos value".
std::string ListLine(const std::string &hostPath, const std::string &name) {
    FILE *p = popen(("/usr/bin/cksum < '" + hostPath + "'").c_str(), "r");
    char crc[32] = {}, size[32] = {};
    EXPECT_TRUE(p && fscanf(p, "%31s %31s", crc, size) == 2) << hostPath;
    if (p) pclose(p);
    int64_t offset = -1, value = 0, cb = 0;
    EXPECT_EQ(BLIBCFileStatSize(hostPath.c_str(), &offset, &value, &cb), 0) << hostPath;
    return std::string(crc) + " " + size + " " + name + " " + std::to_string(cb + offset) + " " +
           std::to_string(value) + "\n";
}

struct Fixture {
    Files patchFiles = NewBootFiles();
    bool withUpdater = true;       // the patch holds the updater itself
    std::string zImageCrcPrefix;   // when set, the release lists zImage with a wrong CRC
    Files listNames;               // boot name -> the name its list line spells
    std::vector<std::string> unlisted;  // boot names the release list leaves out
    Files stale;                   // files left in the backup folder by an earlier run
    std::function<void(Root &)> extra;
};

// The release list lines of each boot file, by boot name, as placed in the
// patch's "checksum.bren"; Expected() picks them in table order.
struct Release {
    std::map<std::string, std::string> lines;
    std::string Expected(const std::vector<std::string> &names) const {
        std::string text;
        for (const std::string &n : names) text += lines.at(n);
        return text;
    }
};

// Host side: the boot partitions, the install flag, the installed system and
// the patch.  false when this machine has no loop devices.
bool Build(Root &root, const Fixture &f, Release *release, std::string *why) {
    const std::string content = root.ScratchPath("old-boot");
    if (mkdir(content.c_str(), 0755) != 0) return false;
    for (const auto &[name, text] : kOldBoot) std::ofstream(content + "/" + name) << text;
    const std::string image = root.ScratchPath("boot2.img");
    Root::MakeExt2Image(image, 16, content);
    if (!root.AttachImage(image, "/dev/brenboot2", why)) return false;

    root.Fifo("/proc/sys/kernel/bren_install_flag", 0600);
    root.File("/initrd", "");
    root.Directory("/var/log");
    root.File("/etc.defaults/breninfo.conf", "supportraid=\"no\"\nunique=\"bren_x86_test\"\n");
    root.File("/etc.defaults/VERSION", KeyFile({{"majorversion", "6"},
                                                {"minorversion", "2"},
                                                {"buildphase", "0"},
                                                {"productversion", "6.2"},
                                                {"buildnumber", "8000"}}));
    root.StandInScript("/sbin/sfdisk", "case \"$3\" in\n"
                                       "  -N1) echo '/dev/sata1p1 2048 4982527 4980480 fd Linux raid autodetect';;\n"
                                       "  -N3) echo '/dev/sata1p3 9437184 9999999 562816 fd Linux raid autodetect';;\n"
                                       "esac\n");

    root.Directory(kPatch);
    root.File(std::string(kPatch) + "/VERSION",
              KeyFile({{"unique", "bren_x86_test"}, {"majorversion", "6"}, {"minorversion", "2"},
                       {"buildphase", "0"}, {"productversion", "6.2"}, {"buildnumber", "8001"},
                       {"extractsize", "1"}, {"packageextractsize", "1"}, {"indexdbextractsize", "1"},
                       {"brenhdpackimgextractsize", "1"}}));
    if (f.withUpdater) root.Symlink(std::string(kPatch) + "/updater", kUpdater);
    for (const auto &[name, text] : f.patchFiles) {
        root.File(std::string(kPatch) + "/" + name, text);
        const std::string bootName = name == "vender" ? "vendor" : name;
        const auto spelt = f.listNames.find(bootName);
        release->lines[bootName] = ListLine(root.HostPath(std::string(kPatch) + "/" + name),
                                            spelt == f.listNames.end() ? bootName : spelt->second);
    }
    if (!f.zImageCrcPrefix.empty()) release->lines["zImage"] = f.zImageCrcPrefix + release->lines["zImage"];
    // Out of table order, with lines that name no boot file.
    std::string list = "# release list\n";
    for (const char *name : {"model.dtb", "hda1.tgz", "grub_cksum.bren", "vendor", "rd.gz", "zImage"})
        if (release->lines.count(name) && std::count(f.unlisted.begin(), f.unlisted.end(), name) == 0)
            list += release->lines[name];
    list += "123 456 BrenUpgrade.tar 500 20\n";
    root.File(std::string(kPatch) + "/checksum.bren", list);
    for (const auto &[name, text] : f.stale) root.File(std::string(kBackup) + "/" + name, text);
    if (f.extra) f.extra(root);
    return true;
}

// A copy of the boot partition as it is after the run, at kSeen.
Files BootPartition(Root &root) {
    RunResult r = root.Shell(std::string("mkdir -p ") + kSeen + " && mount -t ext2 -o ro /dev/brenboot2 /mnt && cp -a /mnt/. " +
                             kSeen + " && umount /mnt");
    EXPECT_TRUE(r.Exited(0)) << r.Describe();
    Files files;
    for (const std::string &name : root.List(kSeen))
        if (name != "lost+found") files[name] = root.ReadFile(std::string(kSeen) + "/" + name);
    return files;
}

Files Without(Files files, const std::vector<std::string> &names) {
    for (const std::string &n : names) files.erase(n);
    return files;
}

// The boot partition after a good install: the new boot files under their
// boot names, the system files gone, everything else as it was.
Files Installed(const Files &patch, const std::string &list, bool emmc) {
    Files files = Without(kOldBoot, {"updater", "VERSION"});
    if (!emmc) files.erase("hda1.tgz");
    for (const auto &[name, text] : patch) {
        if (name == "hda1.tgz" && !emmc) continue;
        files[name == "vender" ? "vendor" : name] = text;
    }
    files["checksum.bren"] = list;
    return files;
}

// Inside: the updater's run state for a patch in kPatch.
void EnterPatch() {
    ASSERT_EQ(chdir(kPatch), 0);
    std::snprintf(g_szPatchDir, sizeof g_szPatchDir, "%s", kPatch);
    std::snprintf(g_szTargetVolume, sizeof g_szTargetVolume, "/volume1");
}

// Inside: the patch entered, the boot partition locked and the table loaded.
void LockAndLoad(BootFileEntry (&table)[BOOT_TABLE_SIZE]) {
    EnterPatch();
    std::memcpy(table, g_rgBootFileTemplate, sizeof table);
    ASSERT_EQ(BRENBootPartLock(), 0);
    ASSERT_EQ(BRENBootInitPatch(table, BOOT_TABLE_SIZE), 0);
}

// Every byte written to the install flag.
struct FlagRecorder : bren::test::FifoReader {
    FlagRecorder() : FifoReader("/proc/sys/kernel/bren_install_flag") {}
};

int SemValue() {
    int id = semget(0x09335808, 1, 0);
    return id < 0 ? -1 : semctl(id, 0, GETVAL);
}

bool BootMounted() {
    std::ifstream mounts("/proc/self/mounts");
    std::string line;
    while (std::getline(mounts, line))
        if (line.find(" /tmp/bootmnt ") != std::string::npos) return true;
    return false;
}

// The updater in a shell that keeps the install flag's FIFO open and, after
// the run, saves what was written to it and whether the boot partition is
// still mounted.
RunResult RunUpdater(Root &root, const std::vector<std::string> &args) {
    std::string command = std::string(kPatch) + "/updater";
    for (const std::string &a : args) command += " '" + a + "'";
    return root.Shell(std::string("exec 3<>") + "/proc/sys/kernel/bren_install_flag" + "; " + command +
                      "; rc=$?; echo >&3; head -n1 <&3 > /flag.seen; "
                      "grep -c ' /tmp/bootmnt ' /proc/mounts > /mounts.seen; exit $rc");
}

std::string Repeat(const std::string &s, int n) {
    std::string out;
    while (n-- > 0) out += s;
    return out;
}

}  // namespace

namespace {

struct BootVariant {
    const char *szName;  // BOOT_VARIANT for the inner half
};

const BootVariant kBootVariants[] = {{"standard"}, {"emmc"}, {"small"}};

// The release's list lines come from the setup of a row and are checked
// after its run.
auto InstallSteps() {
    auto release = std::make_shared<Release>();
    return bren::sandbox::Cases(
        kBootVariants,
        [release](Root &root, RunOptions &options, const BootVariant &row) {
            Fixture f;
            *release = Release{};
            std::string why;
            if (!Build(root, f, release.get(), &why)) GTEST_SKIP() << why;
            options.env["BOOT_VARIANT"] = row.szName;
        },
        [release](const RunResult &r, Root &root, const BootVariant &row) {
            const std::string variant = row.szName;
            const bool emmc = variant == "emmc";
            std::vector<std::string> listed = {"zImage", "rd.gz", "vendor", "grub_cksum.bren"};
            if (emmc) listed.push_back("hda1.tgz");
            listed.push_back("model.dtb");
            const std::string list = variant == "small" ? kOldBoot.at("checksum.bren") : release->Expected(listed);
            EXPECT_EQ(BootPartition(root), Installed(NewBootFiles(), list, emmc));
            // The backup holds what the partition held of the patch's files.
            Files backup;
            for (const std::string &name : root.List(kBackup))
                backup[name] = root.ReadFile(std::string(kBackup) + "/" + name);
            EXPECT_EQ(backup, Without(kOldBoot, {"model_r1.dtb", "i211Tools.tgz"}));
            EXPECT_TRUE(r.HasLog("file [vender] is being copied to [/tmp/bootmnt/vendor]")) << r.Describe();
        });
}

}  // namespace

// The operations of the boot-partition step in their order, for a standard
// machine, an eMMC-boot machine and a small update.
SANDBOX_TEST(BootUpdate, InstallsTheBootFilesAndTheirList, InstallSteps()) {
    const std::string variant = std::getenv("BOOT_VARIANT");
    g_fEmmcBoot = variant == "emmc";
    const int small = variant == "small";
    EnterPatch();
    FlagRecorder flag;
    BootFileEntry table[BOOT_TABLE_SIZE];
    std::memcpy(table, g_rgBootFileTemplate, sizeof table);
    ASSERT_EQ(BRENBootPartLock(), 0);
    ASSERT_EQ(BRENBootInitPatch(table, BOOT_TABLE_SIZE), 0);
    EXPECT_EQ(table[9].fPresent, 0) << "a patch without model_r1.dtb goes on";
    EXPECT_EQ(table[8].fPresent, 1);
    EXPECT_GT(table[0].cbSize, 0u);
    ASSERT_EQ(BootImagesBackup(table, BOOT_TABLE_SIZE), 0);
    ASSERT_EQ(BootImagesInstall(table, BOOT_TABLE_SIZE, small), 0);
    EXPECT_EQ(BRENBootPartUnlock(), 0);
    if (!small) {
        ASSERT_EQ(BRENBootPartLock(), 0);
        EXPECT_EQ(BRENBootVerifyPatch("/tmp/bootmnt"), 0);
        EXPECT_EQ(BRENBootPartUnlock(), 0);
    }
    EXPECT_EQ(flag.Take(), small ? "10" : "1010");
    EXPECT_EQ(SemValue(), 1);
    EXPECT_FALSE(BootMounted());
}

// The release tools may spell a name in another case than the file has: the
// list lines are found whatever their case.
Release gCaseSpeltRelease;  // built by the setup, read by the after step

SANDBOX_TEST(
    BootUpdate, ListLinesAreFoundWhateverTheirCase,
    [](Root &root) {
        Fixture f;
        f.listNames = {{"zImage", "ZIMAGE"}, {"model.dtb", "Model.DTB"}};
        std::string why;
        if (!Build(root, f, &gCaseSpeltRelease, &why)) GTEST_SKIP() << why;
    },
    [](const RunResult &, Root &root) {
        EXPECT_EQ(BootPartition(root).at("checksum.bren"),
                  gCaseSpeltRelease.Expected({"zImage", "rd.gz", "vendor", "grub_cksum.bren", "model.dtb"}));
    }) {
    BootFileEntry table[BOOT_TABLE_SIZE];
    ASSERT_NO_FATAL_FAILURE(LockAndLoad(table));
    EXPECT_EQ(BootImagesInstall(table, BOOT_TABLE_SIZE, 0), 0);
    BRENBootPartUnlock();
}

// Restore after an install: the old bytes come back and a file the old
// partition did not have is deleted, even when an earlier failed run left a
// copy of it in the backup folder.
SANDBOX_TEST(
    BootUpdate, RestorePutsBackTheOldPartition,
    [](Root &root) {
        Fixture f;
        f.stale = {{"model.dtb", "stale model from an earlier run\n"}};
        Release release;
        std::string why;
        if (!Build(root, f, &release, &why)) GTEST_SKIP() << why;
    },
    [](const RunResult &r, Root &root) {
        EXPECT_EQ(BootPartition(root), kOldBoot);
        EXPECT_TRUE(r.HasLog("Removing file [/tmp/bootmnt/model.dtb], result[0]")) << r.Describe();
        EXPECT_TRUE(r.HasLog("Skip restoring [model_r1.dtb]")) << r.Describe();
    }) {
    BootFileEntry table[BOOT_TABLE_SIZE];
    ASSERT_NO_FATAL_FAILURE(LockAndLoad(table));
    ASSERT_EQ(BootImagesBackup(table, BOOT_TABLE_SIZE), 0);
    ASSERT_EQ(BootImagesInstall(table, BOOT_TABLE_SIZE, 0), 0);
    EXPECT_EQ(BootImagesRestore(table, BOOT_TABLE_SIZE), 0);
    BRENBootPartUnlock();
}

// A file the partition holds but that cannot be copied to the backup would
// later be deleted by a restore as new: the backup fails instead.
SANDBOX_TEST(
    BootUpdate, BackupFailsWhenAHeldFileCannotBeKept,
    [](Root &root) {
        Fixture f;
        Release release;
        std::string why;
        if (!Build(root, f, &release, &why)) GTEST_SKIP() << why;
    },
    [](const RunResult &r, Root &) {
        EXPECT_TRUE(r.HasLog("fail to backup images. cp -f '/tmp/bootmnt/vendor' '/volume1/brenb@ckup'"))
            << r.Describe();
    }) {
    EnterPatch();
    BootFileEntry table[BOOT_TABLE_SIZE];
    std::memcpy(table, g_rgBootFileTemplate, sizeof table);
    ASSERT_EQ(BRENBootPartLock(), 0);
    // A directory stands for a file that cannot be read.
    ASSERT_EQ(unlink("/tmp/bootmnt/vendor"), 0);
    ASSERT_EQ(mkdir("/tmp/bootmnt/vendor", 0755), 0);
    ASSERT_EQ(BRENBootInitPatch(table, BOOT_TABLE_SIZE), 0);
    EXPECT_EQ(BootImagesBackup(table, BOOT_TABLE_SIZE), -1);
    BRENBootPartUnlock();
}

TEST(BootUpdate, PatchWithoutGrubChecksumsStopsWithExit19) {
    Root root;
    Fixture f;
    f.patchFiles.erase("grub_cksum.bren");
    Release release;
    std::string why;
    if (!Build(root, f, &release, &why)) GTEST_SKIP() << why;
    RunResult r = RunUpdater(root, {});
    EXPECT_TRUE(r.Exited(19)) << r.Describe();
    EXPECT_TRUE(r.HasLog("Lake of grub_cksum.bren for upgrade")) << r.Describe();
    // Only the network-driver archive is gone (step 7.1).
    EXPECT_EQ(BootPartition(root), Without(kOldBoot, {"i211Tools.tgz"}));
    // Three archive removals and the step's own lock, each unlocked.
    EXPECT_EQ(root.ReadFile("/flag.seen"), Repeat("10", 4) + "\n");
    EXPECT_EQ(root.ReadFile("/mounts.seen"), "0\n");
    EXPECT_EQ(root.ReadFile("/tmp/update.progress").substr(0, 6), "P:-19:");
}

// The network-driver archives go first: a boot partition that cannot be
// locked for them stops the upgrade in its analysis stage, an archive that
// cannot be removed does not (the run then stops at the missing grub list).
TEST(BootUpdate, NetworkDriverArchiveRemoval) {
    const struct {
        const char *what;
        const char *tool;
        const char *script;
        int exit;
        const char *progress;
        const char *log;
    } cases[] = {
        {"boot partition cannot be locked", "/bin/mkdir",
         "case \"$*\" in */tmp/bootmnt) exit 1 ;; esac\nexec /usr/bin/mkdir \"$@\"\n", 21, "A:-21:",
         "Failed to mount boot partition"},
        {"archive cannot be removed", "/bin/rm",
         "case \"$*\" in */i211Tools.tgz) exit 1 ;; esac\nexec /usr/bin/rm \"$@\"\n", 19, "P:-19:",
         "Failed to remove file:/tmp/bootmnt/i211Tools.tgz, Err[1]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Root root;
        Fixture f;
        f.patchFiles.erase("grub_cksum.bren");
        f.extra = [&c](Root &root) { root.StandInScript(c.tool, c.script); };
        Release release;
        std::string why;
        if (!Build(root, f, &release, &why)) GTEST_SKIP() << why;
        RunResult r = RunUpdater(root, {});
        EXPECT_TRUE(r.Exited(c.exit)) << r.Describe();
        EXPECT_TRUE(r.HasLog(c.log)) << r.Describe();
        EXPECT_EQ(BootPartition(root), kOldBoot);
        EXPECT_EQ(root.ReadFile("/mounts.seen"), "0\n");
        EXPECT_EQ(root.ReadFile("/tmp/update.progress").substr(0, 6), c.progress);
    }
}

TEST(BootUpdate, FailedVerificationsRollTheBootPartitionBack) {
    struct Case {
        const char *what;
        bool restoreFails;
    } cases[] = {{"restore succeeds", false}, {"restore fails", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Root root;
        Fixture f;
        f.zImageCrcPrefix = "1";  // every verification fails on zImage
        if (c.restoreFails) {
            // The verification's tool takes the old kernel's backup away
            // while the partition holds the new one.
            f.extra = [](Root &root) {
                root.StandInCksum("/usr/bin/cksum-tool");
                root.StandInScript("/usr/bin/cksum", std::string("rm -f ") + kBackup + "/zImage; mkdir -p " + kBackup +
                                                         "/zImage; exec /usr/bin/cksum-tool \"$@\"");
            };
        }
        Release release;
        std::string why;
        if (!Build(root, f, &release, &why)) GTEST_SKIP() << why;
        RunResult r = RunUpdater(root, {});
        EXPECT_TRUE(r.Exited(21)) << r.Describe();
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(r.HasLog("failed to verify images, retry " + std::to_string(i))) << r.Describe();
        EXPECT_FALSE(r.HasLogContaining("retry 5"));
        EXPECT_EQ(r.sleeps.size(), 5u) << "five 5-second waits before the re-locks";
        for (const SleepCall &s : r.sleeps) EXPECT_EQ(s.duration, std::chrono::seconds(5));

        Files partition = BootPartition(root);
        if (!c.restoreFails) {
            EXPECT_EQ(partition, Without(kOldBoot, {"i211Tools.tgz"}));
            EXPECT_FALSE(root.Exists(kBackup));
        } else {
            EXPECT_TRUE(r.HasLog("fail to rollback flash (restore)")) << r.Describe();
            EXPECT_TRUE(r.HasLog("Restore [zImage] fail, remove it from brenboot"));
            // Everything else was put back; the folder is kept.
            EXPECT_EQ(Without(partition, {"zImage"}), Without(kOldBoot, {"i211Tools.tgz", "zImage"}));
            EXPECT_TRUE(root.Exists(kBackup));
            EXPECT_EQ(root.ReadFile(std::string(kBackup) + "/rd.gz"), kOldBoot.at("rd.gz"));
        }
        // 7.1: three pairs; the step: six locks; the roll-back: one.
        EXPECT_EQ(root.ReadFile("/flag.seen"), Repeat("10", 10) + "\n");
        EXPECT_EQ(root.ReadFile("/mounts.seen"), "0\n");
        EXPECT_EQ(root.ReadFile("/tmp/update.progress").substr(0, 6), "P:-21:");
    }
}

// An install that fails half-way (the kernel copied, the ramdisk not in the
// release list) puts the old images back, except in a group update, which
// keeps no backup; the backup folder stays either way.
TEST(BootUpdate, FailedInstallRestoresTheOldImages) {
    struct Case {
        const char *what;
        std::vector<std::string> args;
        bool restored;
    } cases[] = {{"full upgrade", {}, true}, {"group update", {"-g"}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Root root;
        Fixture f;
        f.unlisted = {"rd.gz"};
        Release release;
        std::string why;
        if (!Build(root, f, &release, &why)) GTEST_SKIP() << why;
        RunResult r = RunUpdater(root, c.args);
        EXPECT_TRUE(r.Exited(16)) << r.Describe();
        EXPECT_TRUE(r.HasLog("Fail to get checksum. [/bin/grep -i rd.gz checksum.bren >> /tmp/checksum.bren.tmp]"))
            << r.Describe();
        EXPECT_TRUE(r.HasLog("failed to install images")) << r.Describe();
        EXPECT_FALSE(r.HasLogContaining("failed to verify images"));
        Files old = Without(kOldBoot, {"i211Tools.tgz"});
        if (c.restored) {
            EXPECT_EQ(BootPartition(root), old);
            EXPECT_EQ(root.ReadFile(std::string(kBackup) + "/zImage"), kOldBoot.at("zImage"));
        } else {
            old["zImage"] = f.patchFiles.at("zImage");
            EXPECT_EQ(BootPartition(root), old);
            EXPECT_FALSE(r.HasLogContaining("Restoring ["));
            EXPECT_FALSE(root.Exists(kBackup));
        }
        EXPECT_EQ(root.ReadFile("/mounts.seen"), "0\n");
        EXPECT_EQ(root.ReadFile("/tmp/update.progress").substr(0, 6), "P:-16:");
    }
}

// A backup that fails half-way stops before anything is installed: there is
// nothing to roll back, and what was kept stays.
TEST(BootUpdate, FailedBackupStopsBeforeTheInstall) {
    Root root;
    Fixture f;
    f.extra = [](Root &root) {
        root.StandInScript("/usr/local/bin/cp", "case \"$2\" in */rd.gz) exit 1 ;; esac\nexec /usr/bin/cp \"$@\"\n");
    };
    Release release;
    std::string why;
    if (!Build(root, f, &release, &why)) GTEST_SKIP() << why;
    RunResult r = RunUpdater(root, {});
    EXPECT_TRUE(r.Exited(15)) << r.Describe();
    EXPECT_TRUE(r.HasLog("failed to backup images")) << r.Describe();
    EXPECT_FALSE(r.HasLogContaining("Restoring ["));
    EXPECT_EQ(BootPartition(root), Without(kOldBoot, {"i211Tools.tgz"}));
    EXPECT_EQ(root.ReadFile(std::string(kBackup) + "/zImage"), kOldBoot.at("zImage"));
    EXPECT_FALSE(root.Exists(std::string(kBackup) + "/rd.gz"));
    // Three archive removals and the step's own lock, each unlocked.
    EXPECT_EQ(root.ReadFile("/flag.seen"), Repeat("10", 4) + "\n");
    EXPECT_EQ(root.ReadFile("/mounts.seen"), "0\n");
    EXPECT_EQ(root.ReadFile("/tmp/update.progress").substr(0, 6), "P:-15:");
}

TEST(BootUpdate, GroupUpdateFailsAtTheFirstVerification) {
    Root root;
    Fixture f;
    f.zImageCrcPrefix = "1";
    Release release;
    std::string why;
    if (!Build(root, f, &release, &why)) GTEST_SKIP() << why;
    RunResult r = RunUpdater(root, {"-g"});
    EXPECT_TRUE(r.Exited(21)) << r.Describe();
    EXPECT_TRUE(r.HasLog("failed to verify images, retry 0")) << r.Describe();
    EXPECT_FALSE(r.HasLog("failed to verify images, retry 1"));
    // No backup in a group update, and nothing rolled back.
    EXPECT_FALSE(root.Exists(kBackup));
    EXPECT_FALSE(r.HasLogContaining("Restoring ["));
    EXPECT_EQ(root.ReadFile("/flag.seen"), Repeat("10", 5) + "\n");
    EXPECT_EQ(root.ReadFile("/mounts.seen"), "0\n");
}

TEST(BootUpdate, RecoverCheckVerifiesTheMigrationCopy) {
    Root root;
    const std::string dir = "/recover/.bren/patch";
    const Files files = {{"zImage", "kernel\n"}, {"rd.gz", "ramdisk bytes\n"}};
    std::string list;
    for (const auto &[name, text] : files) {
        root.File(dir + "/" + name, text);
        list += ListLine(root.HostPath(dir + "/" + name), name);
    }
    root.File(dir + "/checksum.bren", list);
    root.File("/initrd", "");
    root.Directory("/var/log");
    RunResult r = root.Run({kUpdater, "-a", "/recover"});
    EXPECT_TRUE(r.Exited(0)) << r.Describe();

    // One byte of a listed file changes: same size, another CRC.
    root.File(dir + "/rd.gz", "ramdisk bytez\n");
    r = root.Run({kUpdater, "-a", "/recover"});
    EXPECT_TRUE(r.Exited(255)) << r.Describe();
    EXPECT_TRUE(r.HasLog("fail to verify recover patch at /recover/.bren/patch")) << r.Describe();
    EXPECT_FALSE(root.Exists("/tmp/update.progress"));
}

namespace {

struct FactoryRow {
    const char *szName;
    bool fGrubConf;  // the patch holds grub.conf
};

const FactoryRow kFactoryRows[] = {{"all three files", true}, {"no grub.conf", false}};

}  // namespace

// A group update with ".update_brenboot1" refreshes the factory partition's
// kernel, ramdisk and grub configuration, retrying five times.
SANDBOX_TEST(BootUpdate, FactoryBootFilesOfAGroupUpdate,
             bren::sandbox::Cases(
                 kFactoryRows,
                 [](Root &root, RunOptions &options, const FactoryRow &row) {
                     const std::string content = root.ScratchPath("factory");
                     ASSERT_EQ(mkdir(content.c_str(), 0755), 0);
                     ASSERT_EQ(mkdir((content + "/EFI").c_str(), 0755), 0);
                     ASSERT_EQ(mkdir((content + "/EFI/boot").c_str(), 0755), 0);
                     std::ofstream(content + "/zImage") << "factory kernel\n";
                     const std::string image = root.ScratchPath("boot1.img");
                     Root::MakeExt2Image(image, 8, content);
                     std::string why;
                     if (!root.AttachImage(image, "/dev/brenboot1", &why)) GTEST_SKIP() << why;
                     root.Fifo("/proc/sys/kernel/bren_install_flag", 0600);
                     root.File(std::string(kPatch) + "/zImage", "group kernel\n");
                     root.File(std::string(kPatch) + "/rd.gz", "group ramdisk\n");
                     if (row.fGrubConf) root.File(std::string(kPatch) + "/grub.conf", "menuentry group\n");
                     if (!row.fGrubConf) options.env["NO_GRUB_CONF"] = "1";
                 },
                 [](const RunResult &r, Root &root, const FactoryRow &row) {
                     RunResult seen = root.Shell(
                         "mount -t ext2 -o ro /dev/brenboot1 /mnt && cat /mnt/rd.gz /mnt/zImage && "
                         "cat /mnt/EFI/boot/grub.conf; umount /mnt");
                     if (row.fGrubConf) {
                         EXPECT_EQ(seen.stdoutText, "group ramdisk\ngroup kernel\nmenuentry group\n")
                             << seen.Describe();
                         EXPECT_TRUE(r.LogsMatching("retry").empty()) << r.Describe();
                     } else {
                         EXPECT_EQ(seen.stdoutText, "group ramdisk\ngroup kernel\n") << seen.Describe();
                         EXPECT_EQ(r.LogsMatching("^Failed to update grub.conf on brenboot1$").size(), 5u)
                             << r.Describe();
                         for (int i = 0; i < 5; ++i)
                             EXPECT_TRUE(
                                 r.HasLog("failed to specially update factory partition, retry " + std::to_string(i)));
                     }
                 })) {
    ASSERT_EQ(chdir(kPatch), 0);
    EXPECT_EQ(FactoryBootFilesUpdate(), std::getenv("NO_GRUB_CONF") ? -1 : 0);
    EXPECT_EQ(SemValue(), 1);
    EXPECT_FALSE(BootMounted());
}

SANDBOX_TEST(BootUpdate, BootLoaderScriptAndSync, [](Root &root) {
    root.File(std::string(kPatch) + "/uboot_do_upd.sh", "echo \"args:$*\" >> /tmp/uboot.seen\nexit 3\n");
    root.StandIn("/usr/bren/sbin/bren_system_dump");
}) {
    ASSERT_EQ(chdir(kPatch), 0);
    // The script's own status is the boot loader's business.
    EXPECT_EQ(BRENRedBootUpdCheckAndApply(0), 0);
    EXPECT_EQ(BRENRedBootUpdCheckAndApply(1), 0);
    std::ifstream in("/tmp/uboot.seen");
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "args:\nargs:-g\n");
    ASSERT_EQ(unlink("uboot_do_upd.sh"), 0);
    EXPECT_EQ(BRENRedBootUpdCheckAndApply(0), 0);

    // The dump tool records the blocked processes before and after the sync.
    EXPECT_EQ(BRENSyncCmd(1), 0);
    EXPECT_EQ(BRENSyncCmd(0), 0);
    std::ifstream log("/standin-log/bren_system_dump.log");
    int calls = 0;
    for (std::string line; std::getline(log, line);) ++calls;
    EXPECT_EQ(calls, 2);
}
