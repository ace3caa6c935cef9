// Placement of the release on the target volume: the decompress-or-move
// choice, the checksum line the next boot reads, the image moves, and the
// removal of everything placed when an essential step fails.  The steps use
// fixed paths and the platform's cksum, so each case runs in a sandbox root.
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/test_util.h"
#include "analysis/analysis.h"
#include "core/cksum.h"
#include "place/place.h"
#include "sandbox.h"
#include "updater.h"

using bren::sandbox::Root;
using bren::sandbox::RunResult;
using bren::test::ReadAll;
using bren::test::Exists;

namespace {

const char kPatch[] = "/upd@te";
const char kVolume[] = "/volume1";
// The volume is a fresh tmpfs of this size: the room the placement sees is
// the fixture's, not the build tree's.
const uint64_t kVolumeKiB = 16384;

std::string Vol(const std::string &name) { return std::string(kVolume) + "/" + name; }
std::string Pat(const std::string &name) { return std::string(kPatch) + "/" + name; }

void Write(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

// About 200 KiB that xz does not shrink to nothing.
std::string RootContent() {
    std::string text;
    unsigned x = 12345;
    while (text.size() < 200 * 1024) {
        x = x * 1103515245u + 12345u;
        text += std::to_string(x >> 8) + (x & 1 ? "\n" : " ");
    }
    return text;
}

int Sh(const std::string &command) { return std::system(command.c_str()); }

// The patch directory with a root archive (real xz data) and the three
// images, entered as the working directory like the driver does, and an
// empty volume.
void PatchMake(bool fArchive = true) {
    ::mkdir(kPatch, 0755);
    ::mkdir(kVolume, 0755);
    const std::string size = "size=" + std::to_string(kVolumeKiB) + "k";
    ASSERT_EQ(::mount("volume", kVolume, "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()), 0) << std::strerror(errno);
    if (fArchive) {
        Write(Pat("root.tar"), RootContent());
        ASSERT_EQ(Sh("/usr/bin/xz -z -c /upd@te/root.tar > /upd@te/hda1.tgz && rm /upd@te/root.tar"), 0);
    }
    ::mkdir(Pat("packages").c_str(), 0755);
    Write(Pat("packages/a.spk"), "package");
    Write(Pat("indexdb.txz"), "index");
    Write(Pat("brenhdpack_img.txz"), "hdpack");
    std::snprintf(g_szPatchDir, sizeof g_szPatchDir, "%s", kPatch);
    std::snprintf(g_szTargetVolume, sizeof g_szTargetVolume, "%s", kVolume);
    ASSERT_EQ(::chdir(kPatch), 0);
}

PatchVersionInfo Sizes(uint64_t root, uint64_t other = 1) {
    PatchVersionInfo p = {};
    p.cbExtractKiB = root;
    p.cbPackageExtractKiB = other;
    p.cbIndexDbExtractKiB = other;
    p.cbHdPackExtractKiB = other;
    return p;
}

std::string Cwd() {
    char buf[4096];
    return ::getcwd(buf, sizeof buf) ? buf : "";
}

std::string Progress() { return ReadAll("/tmp/update.progress"); }

std::vector<std::string> Fields(const std::string &line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string f; in >> f;) out.push_back(f);
    return out;
}

// The checksum file holds one line: the platform cksum's line for the
// archive, then size + sample offset and the sample value, and the
// directory checker accepts it.
void ExpectChecksumFile(const std::string &archive) {
    const std::string text = ReadAll(Vol("checksum.bren"));
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
    std::vector<std::string> f = Fields(text);
    ASSERT_EQ(f.size(), 5u) << text;
    EXPECT_EQ(f[2], archive);

    FILE *p = ::popen(("cd /volume1 && /usr/bin/cksum -o 3 " + archive).c_str(), "r");
    char line[512] = "";
    ASSERT_TRUE(p && std::fgets(line, sizeof line, p));
    ::pclose(p);
    std::vector<std::string> tool = Fields(line);
    ASSERT_EQ(tool.size(), 3u);
    EXPECT_EQ(f[0], tool[0]);
    EXPECT_EQ(f[1], tool[1]);

    const std::string data = ReadAll(Vol(archive));
    ASSERT_EQ(std::to_string(data.size()), f[1]);
    long long offset = std::stoll(f[3]) - static_cast<long long>(data.size());
    ASSERT_GE(offset, 0);
    ASSERT_LE(offset + 4, static_cast<long long>(data.size()));
    long long sum = 0;
    for (int i = 0; i < 4; ++i) sum += static_cast<unsigned char>(data[static_cast<size_t>(offset + i)]);
    EXPECT_EQ(std::to_string(sum), f[4]);
    EXPECT_EQ(BLIBCCksumCheck(kVolume), 0);
}

void ExpectImagesPlaced() {
    EXPECT_EQ(ReadAll(Vol("BrenUpgradePackages/a.spk")), "package");
    EXPECT_EQ(ReadAll(Vol("BrenUpgradeIndexdb.txz")), "index");
    EXPECT_EQ(ReadAll(Vol("BrenUpgradeBrenhdpackImg.txz")), "hdpack");
    EXPECT_FALSE(Exists(Pat("packages")));
    EXPECT_FALSE(Exists(Pat("indexdb.txz")));
}

void ExpectNothingPlaced() {
    for (const char *name : {"BrenUpgrade.tar", "BrenUpgrade.tar.gz", "BrenUpgradePackages", "BrenUpgradeIndexdb.txz",
                             "BrenUpgradeBrenhdpackImg.txz", "sas_fw_upgrade_tool"})
        EXPECT_FALSE(Exists(Vol(name))) << name;
}

}  // namespace

// --- Decompression or move.

SANDBOX_TEST(UpgradeFilesExtract, DecompressesWithRoom) {
    PatchMake();
    ::mkdir(Pat("sas_fw_upgrade_tool").c_str(), 0755);
    Write(Pat("sas_fw_upgrade_tool/new"), "new");
    ::mkdir(Vol("sas_fw_upgrade_tool").c_str(), 0755);
    Write(Vol("sas_fw_upgrade_tool/old"), "old");
    const PatchVersionInfo patch = Sizes(100);

    ASSERT_EQ(UpgradeFilesExtract(&patch, 0), 0);
    EXPECT_EQ(ReadAll(Vol("BrenUpgrade.tar")), RootContent());
    EXPECT_FALSE(Exists(Vol("BrenUpgrade.tar.gz")));
    EXPECT_TRUE(Exists(Pat("hda1.tgz")));
    ExpectChecksumFile("BrenUpgrade.tar");
    ExpectImagesPlaced();
    // An earlier tool is replaced, not merged into.
    EXPECT_EQ(ReadAll(Vol("sas_fw_upgrade_tool/new")), "new");
    EXPECT_FALSE(Exists(Vol("sas_fw_upgrade_tool/old")));
    EXPECT_EQ(Progress().substr(0, 5), "C:70:");
    EXPECT_EQ(Cwd(), kPatch);
}

SANDBOX_TEST(UpgradeFilesExtract, ExtractFlagDecompressesWithoutRoom) {
    PatchMake();
    const PatchVersionInfo patch = Sizes(1ull << 40);
    ASSERT_EQ(UpgradeFilesExtract(&patch, 1), 0);
    EXPECT_EQ(ReadAll(Vol("BrenUpgrade.tar")), RootContent());
    ExpectChecksumFile("BrenUpgrade.tar");
}

// The next boot trusts the checksum line: the file is replaced whole, with
// the mode a plain create gives it, and a link planted there is replaced,
// never written through.
SANDBOX_TEST(UpgradeFilesExtract, ChecksumFileIsReplacedWhole) {
    PatchMake();
    Write(Vol("victim"), "keep");
    ASSERT_EQ(::symlink("victim", Vol("checksum.bren").c_str()), 0);
    ::umask(027);
    const PatchVersionInfo patch = Sizes(1ull << 40);
    ASSERT_EQ(UpgradeFilesExtract(&patch, 1), 0);
    ExpectChecksumFile("BrenUpgrade.tar");
    EXPECT_EQ(ReadAll(Vol("victim")), "keep");
    struct stat st;
    ASSERT_EQ(::lstat(Vol("checksum.bren").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode, 0100640u) << std::oct << st.st_mode;
    for (const auto &e : std::filesystem::directory_iterator(kVolume)) {
        EXPECT_NE(e.path().filename().string().rfind("checksum.bren.", 0), 0u) << e.path();
    }
}

// An unknown unpacked size must not be divided by.
SANDBOX_TEST(UpgradeFilesExtract, ExtractFlagWithZeroSizes) {
    PatchMake();
    const PatchVersionInfo patch = Sizes(0, 0);
    ASSERT_EQ(UpgradeFilesExtract(&patch, 1), 0);
    EXPECT_EQ(ReadAll(Vol("BrenUpgrade.tar")), RootContent());
}

SANDBOX_TEST(UpgradeFilesExtract, MovesWithoutRoomOrSizes,
             [](Root &) {},
             [](const RunResult &r, Root &) {
                 const std::string required = std::to_string((1ull << 40) + 3 + 10240);
                 EXPECT_EQ(r.LogsMatching("^Require " + required + " KB > free space [0-9]+ KB$").size(), 1u) << r.Describe();
                 EXPECT_TRUE(r.HasLog("Move hda1.tgz to BrenUpgrade.tar.gz"));
                 EXPECT_TRUE(r.HasLog("Bad parameters 0"));
             }) {
    PatchMake();
    const std::string packed = ReadAll(Pat("hda1.tgz"));
    const PatchVersionInfo noRoom = Sizes(1ull << 40);
    ASSERT_EQ(UpgradeFilesExtract(&noRoom, 0), 0);
    EXPECT_EQ(ReadAll(Vol("BrenUpgrade.tar.gz")), packed);
    EXPECT_FALSE(Exists(Vol("BrenUpgrade.tar")));
    EXPECT_FALSE(Exists(Pat("hda1.tgz")));
    ExpectChecksumFile("BrenUpgrade.tar.gz");
    ExpectImagesPlaced();

    // Sizes that sum to 0 also move.
    ASSERT_EQ(Sh("/bin/mv /volume1/BrenUpgrade.tar.gz /upd@te/hda1.tgz"), 0);
    const PatchVersionInfo none = Sizes(0, 0);
    ASSERT_EQ(UpgradeFilesExtract(&none, 0), 0);
    EXPECT_EQ(ReadAll(Vol("BrenUpgrade.tar.gz")), packed);
}

// Unpacking needs room for the unpacked images and 10 MiB more, to the KiB;
// one KiB less and the archive is moved as it is.
SANDBOX_TEST(UpgradeFilesExtract, TenMiBReserveDecidesBetweenUnpackAndMove,
             [](Root &) {},
             [](const RunResult &r, Root &) {
                 EXPECT_EQ(r.LogsMatching("^Decompress hda1.tgz to BrenUpgrade.tar$").size(), 1u) << r.Describe();
                 EXPECT_EQ(r.LogsMatching("^Require").size(), 1u) << r.Describe();
                 EXPECT_TRUE(r.HasLog("Require 16385 KB > free space 16384 KB")) << r.Describe();
             }) {
    struct Case {
        uint64_t neededKiB;  // the four unpacked sizes together
        const char *archive;
        const char *other;
    } cases[] = {
        {kVolumeKiB - 10240, "BrenUpgrade.tar", "BrenUpgrade.tar.gz"},
        {kVolumeKiB - 10239, "BrenUpgrade.tar.gz", "BrenUpgrade.tar"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.archive);
        PatchMake();
        struct statfs sfs;
        ASSERT_EQ(::statfs(kVolume, &sfs), 0);
        ASSERT_EQ(static_cast<uint64_t>(sfs.f_bsize) * sfs.f_bavail / 1024, kVolumeKiB);
        const PatchVersionInfo patch = Sizes(c.neededKiB - 3);
        ASSERT_EQ(UpgradeFilesExtract(&patch, 0), 0);
        EXPECT_TRUE(Exists(Vol(c.archive)));
        EXPECT_FALSE(Exists(Vol(c.other)));
        ExpectChecksumFile(c.archive);
    }
}

SANDBOX_TEST(UpgradeFilesExtract, WithoutRootArchive) {
    PatchMake(false);
    const PatchVersionInfo patch = Sizes(100);
    ASSERT_EQ(UpgradeFilesExtract(&patch, 0), 0);
    ExpectImagesPlaced();
    EXPECT_FALSE(Exists(Vol("checksum.bren")));
    EXPECT_FALSE(Exists(Vol("BrenUpgrade.tar")));
}

// The parent writes progress while xz runs: a slow xz that waits until the
// progress shows its first half (512 of 1024 KiB: 50 % of 70) before it
// writes the rest.
SANDBOX_TEST(UpgradeFilesExtract, ProgressFollowsTheGrowingArchive, [](Root &root) {
    root.StandInScript("/usr/bin/xz",
                       "head -c 524288 /dev/zero\n"
                       "end=$(( $(date +%s) + 15 ))\n"
                       "while [ $(date +%s) -lt $end ]; do\n"
                       "  grep -q '^C:35:' /tmp/update.progress 2>/dev/null && { echo seen > /tmp/seen; break; }\n"
                       "done\n"
                       "head -c 524288 /dev/zero\n");
}) {
    // The slow xz ignores its input.
    PatchMake(false);
    Write(Pat("hda1.tgz"), "input");
    const PatchVersionInfo patch = Sizes(1024);
    ASSERT_EQ(UpgradeFilesExtract(&patch, 1), 0);
    EXPECT_EQ(ReadAll("/tmp/seen"), "seen\n");
    EXPECT_EQ(ReadAll(Vol("BrenUpgrade.tar")).size(), 1048576u);
}

// --- Failures of the essential steps remove everything placed.

SANDBOX_TEST(UpgradeFilesExtract, CorruptArchive) {
    PatchMake();
    Write(Pat("hda1.tgz"), "this is not xz data at all");
    // Leftovers of an earlier attempt go too.
    Write(Vol("BrenUpgradeIndexdb.txz"), "stale");
    const PatchVersionInfo patch = Sizes(100);
    EXPECT_EQ(UpgradeFilesExtract(&patch, 1), -1);
    ExpectNothingPlaced();
    EXPECT_LT(Progress().compare(0, 5, "C:70:"), 0);
    EXPECT_EQ(Cwd(), kPatch);
}

SANDBOX_TEST(UpgradeFilesExtract, DirectoryInPlaceOfChecksumFile) {
    PatchMake();
    ::mkdir(Vol("checksum.bren").c_str(), 0755);
    const PatchVersionInfo patch = Sizes(100);
    EXPECT_EQ(UpgradeFilesExtract(&patch, 0), -1);
    ExpectNothingPlaced();
    // The working directory comes back on the failure path too.
    EXPECT_EQ(Cwd(), kPatch);
    EXPECT_TRUE(Exists(Pat("indexdb.txz")));
}

struct CksumCase {
    const char *szName;
    int exitStatus;
    std::string output;
};

// A checksum line must come from a tool that succeeded and printed one.
const CksumCase kCksumCases[] = {
    {"fails", 1, "123 456 BrenUpgrade.tar\n"},
    {"silent", 0, ""},
    {"blank", 0, "\n"},
    // The line is text: a NUL byte would end it early for its reader.
    {"nul", 0, std::string("123 456 BrenUpgrade.tar\0garbage\n", 32)},
};

SANDBOX_TEST(UpgradeFilesExtract, CksumMustSucceedWithALine,
             bren::sandbox::Cases(
                 kCksumCases,
                 [](Root &root, bren::sandbox::RunOptions &, const CksumCase &c) {
                     bren::sandbox::StandInAnswer answer;
                     answer.exitStatus = c.exitStatus;
                     answer.stdoutText = c.output;
                     root.StandIn("/usr/bin/cksum", answer);
                 },
                 [](const RunResult &r, Root &root, const CksumCase &) {
                     EXPECT_TRUE(r.HasLog("Failed to write checksum of /volume1/BrenUpgrade.tar under /volume1"));
                     ASSERT_EQ(root.Calls("cksum").size(), 1u);
                     EXPECT_EQ(root.Calls("cksum")[0].args, (std::vector<std::string>{"-o", "3", "BrenUpgrade.tar"}));
                 })) {
    PatchMake();
    const PatchVersionInfo patch = Sizes(100);
    EXPECT_EQ(UpgradeFilesExtract(&patch, 0), -1);
    ExpectNothingPlaced();
    EXPECT_FALSE(Exists(Vol("checksum.bren")));
    EXPECT_EQ(Cwd(), kPatch);
}

SANDBOX_TEST(UpgradeFilesExtract, NullRecord) {
    PatchMake();
    Write(Vol("BrenUpgrade.tar.gz"), "stale");
    EXPECT_EQ(UpgradeFilesExtract(nullptr, 0), -1);
    ExpectNothingPlaced();
}

SANDBOX_TEST(OldUpgradeFilesRemove, RemovesEveryUpgradeFile) {
    PatchMake(false);
    for (const char *name : {"BrenUpgrade.tar", "BrenUpgrade.tar.gz", "BrenUpgradeIndexdb.txz",
                             "BrenUpgradeBrenhdpackImg.txz", "keep.txt"})
        Write(Vol(name), "x");
    ::mkdir(Vol("BrenUpgradePackages").c_str(), 0755);
    Write(Vol("BrenUpgradePackages/p"), "x");
    ::mkdir(Vol("sas_fw_upgrade_tool").c_str(), 0755);
    Write(Vol("sas_fw_upgrade_tool/t"), "x");
    OldUpgradeFilesRemove();
    ExpectNothingPlaced();
    EXPECT_TRUE(Exists(Vol("keep.txt")));
    // Nothing there: nothing to do, nothing fails.
    OldUpgradeFilesRemove();
}
