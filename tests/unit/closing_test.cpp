// The closing steps of a full upgrade: which patch files the migration copy
// keeps, the copy itself on the installed system's root partition, the
// database dump of old releases, and the reset of the services' upgrade
// mark.  Steps with fixed paths run in sandbox roots.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/test_util.h"
#include "closing/closing.h"
#include "core/cksum.h"
#include "sandbox.h"

using bren::sandbox::Root;
using bren::sandbox::RunOptions;
using bren::sandbox::RunResult;
using Strings = std::vector<std::string>;

using bren::test::ReadAll;
using bren::test::Exists;

namespace {

const auto kNoSetup = [](Root &) {};

void Write(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

std::string Scratch(const std::string &name) {
    std::string dir = std::string(BREN_TEST_BINARY_DIR) + "/closing-" + name;
    std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str());
    return dir;
}

Strings Listed(const std::string &dir, int *pResult, size_t cbTable = 32 * 256) {
    std::vector<char> table(std::max<size_t>(cbTable, 1) + 256, 'x');
    auto rows = reinterpret_cast<char(*)[256]>(table.data());
    int count = -1;
    *pResult = PatchFileList(dir.c_str(), rows, cbTable, &count);
    Strings names;
    for (int i = 0; i < count && *pResult == 0; ++i) names.emplace_back(rows[i]);
    // Nothing is written past the table.
    EXPECT_EQ(table[cbTable], 'x');
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// --- What the migration copy keeps.

TEST(PatchFileList, KeepsReleaseFilesAndTheSasTool) {
    const std::string dir = Scratch("list");
    for (const char *name : {"hda1.tgz", "zImage", "rd.gz", "updater_manutil", "VERSION", "checksum.bren",
                             "indexdb.txz", "brenhdpack_img.txz", "Brenmoor.sig", "createvolume",
                             "SkipCheckPackingMatch", "RedBoot.msys", "configupdate"})
        Write(dir + "/" + name, "x");
    ::mkdir((dir + "/sas_fw_upgrade_tool").c_str(), 0755);
    ::mkdir((dir + "/packages").c_str(), 0755);
    ::symlink("zImage", (dir + "/link").c_str());
    ::mkfifo((dir + "/fifo").c_str(), 0644);
    int result;
    EXPECT_EQ(Listed(dir, &result), (Strings{"VERSION", "rd.gz", "sas_fw_upgrade_tool", "zImage"}));
    EXPECT_EQ(result, 0);
}

TEST(PatchFileList, FullTableAndBadArguments) {
    const std::string dir = Scratch("full");
    for (int i = 0; i < 33; ++i) Write(dir + "/f" + std::to_string(i), "x");
    int result;
    Listed(dir, &result);
    EXPECT_EQ(result, -7);
    // 32 names fit exactly.
    ::unlink((dir + "/f0").c_str());
    EXPECT_EQ(Listed(dir, &result).size(), 32u);
    EXPECT_EQ(result, 0);
    // A table of one and a half rows holds one name.
    Listed(dir, &result, 384);
    EXPECT_EQ(result, -7);

    char rows[1][256];
    int count;
    EXPECT_EQ(PatchFileList(nullptr, rows, sizeof rows, &count), -1);
    EXPECT_EQ(PatchFileList(dir.c_str(), rows, 0, &count), -1);
    EXPECT_EQ(PatchFileList(dir.c_str(), rows, sizeof rows, nullptr), -1);
    EXPECT_EQ(PatchFileList((dir + "/missing").c_str(), rows, sizeof rows, &count), -5);
}

// --- The migration copy on the system device.

namespace {

const char kPatch[] = "/volume1/upd@te";
const char kDest[] = "/tmpRoot/.bren/patch";

// The patch's checksum list as the release ships it: the cksum line of each
// file with the sample at offset 0.
void ChecksumListWrite(const Strings &names) {
    std::string list;
    for (const std::string &name : names) {
        FILE *p = ::popen(("cd /volume1/upd@te && /usr/bin/cksum -o 3 " + name).c_str(), "r");
        char line[512] = "";
        ASSERT_TRUE(p && std::fgets(line, sizeof line, p)) << name;
        ::pclose(p);
        line[std::strcspn(line, "\n")] = '\0';
        const std::string data = ReadAll(std::string(kPatch) + "/" + name);
        int sum = 0;
        for (size_t i = 0; i < 4 && i < data.size(); ++i) sum += static_cast<unsigned char>(data[i]);
        list += std::string(line) + " " + std::to_string(data.size()) + " " + std::to_string(sum) + "\n";
    }
    Write(std::string(kPatch) + "/checksum.bren", list);
}

void MigrationPatchMake() {
    ::mkdir("/volume1", 0755);
    ::mkdir(kPatch, 0755);
    ::mkdir("/volume1/upd@te/sas_fw_upgrade_tool", 0755);
    Write("/volume1/upd@te/zImage", "kernel image bytes");
    Write("/volume1/upd@te/rd.gz", "ramdisk bytes");
    Write("/volume1/upd@te/hda1.tgz", "root archive");
    Write("/volume1/upd@te/sas_fw_upgrade_tool/tool", "sas tool");
    ChecksumListWrite({"zImage", "rd.gz", "hda1.tgz", "sas_fw_upgrade_tool/tool"});
    ASSERT_EQ(::chdir(kPatch), 0);
}

bool Mounted(const char *szPoint) {
    return ReadAll("/proc/self/mounts").find(std::string(" ") + szPoint + " ") != std::string::npos;
}

// Mounts the system device again to look at what the backup left.
void Inspect(const std::function<void()> &look) {
    ASSERT_EQ(::mount("/dev/sata1p1", "/tmpRoot", "ext4", 0, nullptr), 0) << std::strerror(errno);
    look();
    ::umount("/tmpRoot");
}

// Builds the root with an attached system device; false (test skipped) on a
// machine without loop devices.
bool RootWithSystemDevice(Root &root, std::string *why) {
    const std::string image = root.ScratchPath("system.img");
    Root::MakeExt2Image(image, 16, "", "ext4");
    return root.AttachImage(image, "/dev/sata1p1", why);
}

}  // namespace

SANDBOX_TEST(
    MigrationBackup, CopiesWithChecksumsAndUnmounts,
    [](Root &root) {
        std::string why;
        if (!RootWithSystemDevice(root, &why)) GTEST_SKIP() << why;
        root.Directory("/tmpRoot");
        // A link planted at the recover list's name is never followed.
        root.File("/victim", "untouched");
        root.Symlink("/tmp/checksum.bren.recover", "/victim");
    },
    [](const RunResult &r, Root &root) {
        EXPECT_TRUE(r.HasLog("successfully backup image for System Migration in path (/tmpRoot/.bren/patch)."));
        EXPECT_EQ(root.ReadFile("/victim"), "untouched");
    }) {
    MigrationPatchMake();
    ASSERT_EQ(MigrationBackup(kPatch), 0);
    EXPECT_FALSE(Mounted("/tmpRoot"));
    struct stat st;
    ASSERT_EQ(::stat(MIGRATION_RECOVER_LIST, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    Inspect([] {
        EXPECT_EQ(ReadAll(std::string(kDest) + "/zImage"), "kernel image bytes");
        EXPECT_EQ(ReadAll(std::string(kDest) + "/sas_fw_upgrade_tool/tool"), "sas tool");
        EXPECT_FALSE(Exists(std::string(kDest) + "/hda1.tgz"));
        const std::string list = ReadAll(std::string(kDest) + "/checksum.bren");
        EXPECT_EQ(list.find("hda1.tgz"), std::string::npos) << list;
        EXPECT_NE(list.find(" rd.gz "), std::string::npos) << list;
        struct stat st;
        ASSERT_EQ(::stat(kDest, &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0755u);
        ASSERT_EQ(::stat((std::string(kDest) + "/checksum.bren").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0644u);
        // What the recover check later verifies.
        EXPECT_EQ(BLIBCCksumCheck(kDest), 0);
    });
}

struct BackupFailure {
    const char *szName;
    const char *szCp;        // body of a /bin/cp stand-in, or nullptr
    bool fNoChecksumLine;    // the patch's list lacks rd.gz
    bool fNoDevice;          // no system device
    const char *szLog;
};

const BackupFailure kBackupFailures[] = {
    {"second_copy_fails", "[ \"$2\" = rd.gz ] && exit 1; exec /usr/bin/cp \"$@\"", false, false,
     "fail to backup image files. file(rd.gz), to path(/tmpRoot/.bren/patch)"},
    {"no_checksum_line", nullptr, true, false, "failed to get checksum, file(rd.gz), Error[1]"},
    {"no_device", nullptr, false, true, "fail to mount root partition at /tmpRoot"},
};

SANDBOX_TEST(MigrationBackup, FailuresAndTheirMessages,
             bren::sandbox::Cases(
                 kBackupFailures,
                 [](Root &root, RunOptions &options, const BackupFailure &c) {
                     std::string why;
                     if (!c.fNoDevice && !RootWithSystemDevice(root, &why)) GTEST_SKIP() << why;
                     root.Directory("/tmpRoot");
                     if (c.szCp) root.StandInScript("/bin/cp", c.szCp);
                     if (c.fNoChecksumLine) options.env["NO_CHECKSUM_LINE"] = "1";
                 },
                 [](const RunResult &r, Root &, const BackupFailure &c) {
                     EXPECT_TRUE(r.HasLog(c.szLog)) << r.Describe();
                     if (!c.fNoDevice) {
                         EXPECT_TRUE(r.HasLog("fail to back up image to /tmpRoot/.bren/patch"));
                     }
                 })) {
    MigrationPatchMake();
    if (std::getenv("NO_CHECKSUM_LINE")) {
        std::string list = ReadAll("checksum.bren");
        size_t at = list.find(" rd.gz ");
        size_t begin = list.rfind('\n', at);
        begin = begin == std::string::npos ? 0 : begin + 1;
        list.erase(begin, list.find('\n', at) + 1 - begin);
        Write("checksum.bren", list);
    }
    EXPECT_NE(MigrationBackup(kPatch), 0);
    EXPECT_FALSE(Mounted("/tmpRoot"));
}

// --- The database dump of old releases.

struct DumpCase {
    const char *szName;
    const char *szBuild;
    bool fS20;         // the newer service script exists
    int stopStatus;    // exit status of the service script's "stop"
    bool fRuns;
    bool fFailedLog;
};

const DumpCase kDumps[] = {
    {"old", "5873", true, 0, true, false},
    {"old_plain_script", "5000", false, 0, true, false},
    {"old_fails", "5873", true, 1, true, true},
    {"new", "5874", true, 0, false, false},
};

namespace {

// The service script of a row.
std::string DumpService(const DumpCase &c) {
    return c.fS20 ? "/usr/bren/etc.defaults/rc.sysv/S20pgsql.sh" : "/usr/bren/etc.defaults/rc.sysv/pgsql.sh";
}

}  // namespace

SANDBOX_TEST(DatabaseDumpScriptRun, OldBuildsDumpWithAPrivateScript,
             bren::sandbox::Cases(
                 kDumps,
                 [](Root &root, RunOptions &, const DumpCase &c) {
                     root.File("/etc.defaults/VERSION", std::string("buildnumber=\"") + c.szBuild + "\"\n");
                     bren::sandbox::StandInAnswer link;
                     link.stdoutText = "/volume1/@database/pgsql\n";
                     root.StandIn("/usr/bin/readlink", link);
                     root.Directory("/volume1/@database/pgsql");
                     root.StandInScript(DumpService(c),
                                        "[ \"$1\" = stop ] && exit " + std::to_string(c.stopStatus) + "; exit 0");
                     // The dump records how the script it runs in was created.
                     root.StandInScript("/usr/bin/pg_dumpall",
                                        "stat -c '%a %s %U' /tmp/.@DDPGDUMP.sh.* > /standin-log/script.stat; exit 0");
                     // A planted file at the old fixed name is neither run nor written.
                     root.File("/tmp/.@DDPGDUMP.sh", "echo planted > /standin-log/planted\n", 0777, 1000, 1000);
                 },
                 [](const RunResult &r, Root &root, const DumpCase &c) {
                     auto calls = root.Calls(DumpService(c));
                     auto dumps = root.Calls("pg_dumpall");
                     if (c.fRuns) {
                         ASSERT_EQ(calls.size(), 2u);
                         EXPECT_EQ(calls[0].args, Strings{"start"});
                         EXPECT_EQ(calls[1].args, Strings{"stop"});
                         ASSERT_EQ(dumps.size(), 1u);
                         EXPECT_EQ(dumps[0].args, (Strings{"-U", "postgres", "--disable-triggers", "-f",
                                                           "/volume1/@database/pgsql/pgsql-32bit.sql"}));
                         const std::string stat = root.ReadFile("/standin-log/script.stat");
                         EXPECT_EQ(stat.substr(0, 4), "700 ") << stat;
                         EXPECT_EQ(stat.substr(stat.rfind(' ') + 1), "root\n") << stat;
                     } else {
                         EXPECT_TRUE(calls.empty());
                         EXPECT_TRUE(dumps.empty());
                     }
                     EXPECT_FALSE(root.Exists("/standin-log/planted"));
                     EXPECT_EQ(root.List("/tmp"), Strings{}) << "no script is left behind";
                     EXPECT_EQ(r.HasLogContaining("failed to dump database["), c.fFailedLog);
                     EXPECT_EQ(r.HasLog("Failed to dump pgsql database."), c.fFailedLog);
                 })) {
    DatabaseDumpScriptRun();
}

SANDBOX_TEST(DatabaseDumpScriptRun, UnreadableBuildNumber, kNoSetup, [](const RunResult &r, Root &) {
    EXPECT_TRUE(r.HasLog("Failed to get build number"));
    EXPECT_TRUE(r.HasLog("Failed to dump pgsql database."));
}) {
    DatabaseDumpScriptRun();
}

// --- The services' upgrade mark.

namespace {

const std::string kServiceDir = "/usr/bren/etc/brenservice.d/";
const std::string kRuntimeDir = "/run/brenservice/service/";

void ServiceMake(Root &root, const std::string &name, bool fPackage, const std::string &custom) {
    root.File(kServiceDir + name + ".cfg",
              std::string(R"({"auto_start":"yes","init_job_map":{"upstart":["a"]})") +
                  (fPackage ? R"(,"is_package":"yes"})" : "}"));
    if (!custom.empty()) root.File(kRuntimeDir + name + ".cfg", R"({"custom":)" + custom + "}");
}

struct ResetBuild {
    const char *szName;  // the installed build number
};

const ResetBuild kResetBuilds[] = {{"7135"}, {"7136"}};

}  // namespace

SANDBOX_TEST(RestartReasonReset, OnlyBuild7135AndOnlyPackages,
             bren::sandbox::Cases(
                 kResetBuilds,
                 [](Root &root, RunOptions &, const ResetBuild &row) {
                     root.File("/etc.defaults/VERSION", std::string("buildnumber=\"") + row.szName + "\"\n");
                     ServiceMake(root, "pkgmarked", true, R"(["keep","vks-upgrade","also"])");
                     ServiceMake(root, "pkgother", true, R"(["other"])");
                     ServiceMake(root, "pkgnone", true, "");
                     ServiceMake(root, "system", false, R"(["vks-upgrade"])");
                 },
                 [](const RunResult &r, Root &root, const ResetBuild &row) {
                     const bool reset = std::strcmp(row.szName, "7135") == 0;
                     const std::string marked = root.ReadFile(kRuntimeDir + "pkgmarked.cfg");
                     EXPECT_EQ(marked.find("vks-upgrade") == std::string::npos, reset) << marked;
                     EXPECT_NE(marked.find("keep"), std::string::npos);
                     EXPECT_NE(marked.find("also"), std::string::npos);
                     // A package without the mark keeps its entry as it was written.
                     EXPECT_EQ(root.ReadFile(kRuntimeDir + "pkgother.cfg"), R"({"custom":["other"]})");
                     EXPECT_FALSE(root.Exists(kRuntimeDir + "pkgnone.cfg"));
                     EXPECT_NE(root.ReadFile(kRuntimeDir + "system.cfg").find("vks-upgrade"), std::string::npos);
                     if (reset) {
                         EXPECT_TRUE(r.HasLog("Start reset reason for v.7135 ")) << r.Describe();
                     } else {
                         EXPECT_TRUE(r.HasLog("No need to reset reason for v.7136 ")) << r.Describe();
                     }
                 })) {
    RestartReasonReset();
}

// --- Firmware download and the SAS tool of a small update.

namespace {

struct FirmwareRow {
    const char *szName;
    bool fTool;  // the patch holds brenfwupgrade
};

const FirmwareRow kFirmwareRows[] = {{"with brenfwupgrade", true}, {"without", false}};

}  // namespace

SANDBOX_TEST(
    FirmwareDownload, RunsTheToolOnTheMountedRoot,
    bren::sandbox::Cases(
        kFirmwareRows,
        [](Root &root, RunOptions &, const FirmwareRow &row) {
            std::string why;
            if (!RootWithSystemDevice(root, &why)) GTEST_SKIP() << why;
            root.Directory("/tmpRoot");
            root.Directory("/volume1/upd@te");
            if (row.fTool) {
                root.StandInScript(
                    "/volume1/upd@te/brenfwupgrade",
                    "grep -q ' /tmpRoot ' /proc/self/mounts && echo mounted > /standin-log/root; exit 3");
            }
        },
        [](const RunResult &r, Root &root, const FirmwareRow &row) {
            auto calls = root.Calls("brenfwupgrade");
            if (row.fTool) {
                ASSERT_EQ(calls.size(), 1u);
                EXPECT_EQ(calls[0].args, (Strings{"--download-fw-with-timeout", "/volume1/upd@te", "/tmpRoot"}));
                EXPECT_EQ(root.ReadFile("/standin-log/root"), "mounted\n");
                // A failing tool is only logged.
                EXPECT_TRUE(r.HasLog("Failed to download firmwares"));
            } else {
                EXPECT_TRUE(calls.empty());
                EXPECT_FALSE(r.HasLog("Failed to download firmwares"));
            }
        })) {
    FirmwareDownload("/volume1/upd@te");
    EXPECT_FALSE(Mounted("/tmpRoot"));
}

SANDBOX_TEST(SasToolCopy, ReplacesTheVolumesTool) {
    ::mkdir("/volume1", 0755);
    ::mkdir("/volume1/upd@te", 0755);
    ::mkdir("/volume1/upd@te/sas_fw_upgrade_tool", 0755);
    Write("/volume1/upd@te/sas_fw_upgrade_tool/new", "new");
    ::mkdir("/volume2", 0755);
    ::mkdir("/volume2/sas_fw_upgrade_tool", 0755);
    Write("/volume2/sas_fw_upgrade_tool/old", "old");
    SasToolCopy("/volume1/upd@te", "/volume2");
    EXPECT_EQ(ReadAll("/volume2/sas_fw_upgrade_tool/new"), "new");
    EXPECT_FALSE(Exists("/volume2/sas_fw_upgrade_tool/old"));
    // The patch keeps its copy.
    EXPECT_TRUE(Exists("/volume1/upd@te/sas_fw_upgrade_tool/new"));
    // Nothing to copy: nothing changes.
    ::mkdir("/empty", 0755);
    SasToolCopy("/empty", "/volume1");
    EXPECT_FALSE(Exists("/volume1/sas_fw_upgrade_tool"));
}
