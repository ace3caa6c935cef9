// The key vault's identity hashes, keys and file handling, inside sandbox
// roots that give the machine a known identity.  The boot partition itself
// is the system test's (tests/system/keyvault_test.cpp).
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../support/test_util.h"
#include "core/conf.h"
#include "keyvault/keyvault.h"
#include "keyvault/keyvault_internal.h"
#include "sandbox.h"
#include "vault_fixture.h"

using namespace bren::sandbox;
namespace vf = vault_fixture;

using bren::test::ReadAll;

namespace {

void Write(const std::string &path, const std::string &text, mode_t mode = 0644) {
    ::unlink(path.c_str());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

std::string Bytes(const unsigned char *p, size_t n) { return std::string(reinterpret_cast<const char *>(p), n); }

void VaultRoot(Root &root) {
    vf::Identity(root);
    root.Directory("/tmp/bootmnt");
}

}  // namespace

SANDBOX_TEST(VaultKeys, DerivedFromSerialMacsAndProcessor, VaultRoot) {
    ASSERT_NE(sodium_init(), -1);
    unsigned char key[32];
    ASSERT_EQ(BRENVaultKeyGet(key), 1);
    EXPECT_EQ(Bytes(key, sizeof key), vf::CurrentKey());
    ASSERT_EQ(updater::vault::LegacyKeyGet(key), 1);
    EXPECT_EQ(Bytes(key, sizeof key), vf::LegacyKey());
    unsigned char nonce[24];
    ASSERT_EQ(updater::vault::NonceGet(nonce), 1);
    EXPECT_EQ(Bytes(nonce, sizeof nonce), vf::Nonce());
    EXPECT_NE(vf::CurrentKey(), vf::LegacyKey());
}

SANDBOX_TEST(VaultKeys, HashLengthsSixteenToSixtyFour, VaultRoot) {
    int (*const hashes[])(unsigned char *, size_t) = {BRENVaultSerialHash, BRENVaultMacHash, BRENVaultCpuHash,
                                                      updater::vault::LegacyCpuHash};
    unsigned char out[80];
    for (auto hash : hashes) {
        EXPECT_EQ(hash(out, 15), 0);
        EXPECT_EQ(hash(out, 16), 1);
        EXPECT_EQ(hash(out, 64), 1);
        EXPECT_EQ(hash(out, 65), 0);
        EXPECT_EQ(hash(nullptr, 16), 0);
    }
}

SANDBOX_TEST(VaultKeys, MacListMustMatchTheInterfaceCount, VaultRoot) {
    std::string mostMacs;
    for (int i = 0; i < 65535; ++i) mostMacs += "0011322a3b4c\n";
    const std::string tooManyMacs = mostMacs + "0011322a3b4c\n";  // lines enough: only the count refuses
    const struct {
        const char *count;
        const char *lines;
        bool ok;
    } cases[] = {
        {"2\n", vf::kMacLines, true},
        {"2", vf::kMacLines, true},
        {"1\n", "0011322a3b4c\nrest is not read\n", true},
        {"0\n", vf::kMacLines, false},
        {"65535\n", mostMacs.c_str(), true},
        {"65536\n", tooManyMacs.c_str(), false},
        {"-1\n", vf::kMacLines, false},
        {"two\n", vf::kMacLines, false},
        {"", vf::kMacLines, false},
        {"3\n", vf::kMacLines, false},                    // fewer lines than interfaces
        {"1\n", "0011322a3b4\n", false},                  // 11 digits
        {"1\n", "0011322a3b4c5\n", false},                // 13 digits
        {"1\n", "0011322a3b4c", false},                   // no line end
        {"1\n", "0011322a3g4c\n", false},                 // not hexadecimal
        {"1\n", " 011322a3b4c\n", false},
    };
    unsigned char out[16];
    for (const auto &c : cases) {
        Write("/proc/sys/kernel/bren_internal_netif_num", c.count);
        Write("/proc/sys/kernel/bren_mac_addresses", c.lines);
        EXPECT_EQ(BRENVaultMacHash(out, sizeof out), c.ok ? 1 : 0) << "count [" << c.count << "] lines [" << std::string(c.lines).substr(0, 40) << "]";
    }
    ::unlink("/proc/sys/kernel/bren_mac_addresses");
    Write("/proc/sys/kernel/bren_internal_netif_num", "1\n");
    EXPECT_EQ(BRENVaultMacHash(out, sizeof out), 0);
    // The bytes, not the letter case of the digits, make the hash.
    Write("/proc/sys/kernel/bren_internal_netif_num", vf::kNetifNum);
    Write("/proc/sys/kernel/bren_mac_addresses", "0011322A3B4C\n0011322a3b4d\n");
    ASSERT_EQ(BRENVaultMacHash(out, sizeof out), 1);
    EXPECT_EQ(Bytes(out, sizeof out), vf::MacPart());
}

SANDBOX_TEST(VaultKeys, LegacyKeyIgnoresOnlyClockLines, VaultRoot) {
    unsigned char first[16];
    unsigned char again[16];
    ASSERT_EQ(updater::vault::LegacyCpuHash(first, sizeof first), 1);
    std::string text = vf::kCpuinfo;
    // Another boot: other clock rate and BogoMIPS.
    text.replace(text.find("1995.123"), 8, "800.000");
    text.replace(text.find("3993.60"), 7, "4001.12");
    Write("/proc/cpuinfo", text);
    ASSERT_EQ(updater::vault::LegacyCpuHash(again, sizeof again), 1);
    EXPECT_EQ(Bytes(first, 16), Bytes(again, 16));
    // Another processor.
    text.replace(text.find("J4125"), 5, "J4025");
    Write("/proc/cpuinfo", text);
    ASSERT_EQ(updater::vault::LegacyCpuHash(again, sizeof again), 1);
    EXPECT_NE(Bytes(first, 16), Bytes(again, 16));
    ::unlink("/proc/cpuinfo");
}

// support_xa takes the pair's serial (none on a two-head model without HA)
// only when it is exactly "yes".
SANDBOX_TEST(VaultKeys, SupportXaPicksTheSerialSource, [](Root &root) {
    VaultRoot(root);
    root.File("/tmp/.dualhead", "");
}) {
    const struct {
        const char *value;
        int result;
    } cases[] = {{"yes", 0}, {"YES", 1}, {"Yes", 1}, {"no", 1}, {"yess", 1}};
    unsigned char out[16];
    for (const auto &c : cases) {
        Write("/etc.defaults/breninfo.conf", std::string("support_xa=\"") + c.value + "\"\n");
        EXPECT_EQ(BRENVaultSerialHash(out, sizeof out), c.result) << c.value;
        if (c.result) {
            EXPECT_EQ(Bytes(out, sizeof out), vf::SerialPart()) << c.value;
        }
    }
    ::unlink("/proc/sys/kernel/bren_serial");
    Write("/etc.defaults/breninfo.conf", "support_xa=\"no\"\n");
    EXPECT_EQ(BRENVaultSerialHash(out, sizeof out), 0);
    unsigned char key[32];
    EXPECT_EQ(BRENVaultKeyGet(key), 0);
}

namespace {

// What one vault file does to the currency check and the two loaders.
struct FileCase {
    const char *what;
    std::string content;  // written as the vault, mode 0400
    int isCurrent;
    int load;
    int loadLegacy;
};

}  // namespace

SANDBOX_TEST(VaultFile, StatesOfTheFile, VaultRoot,
             [](const RunResult &r, Root &) {
                 const auto count = [&](const std::string &text, int severity) {
                     int n = 0;
                     for (const auto &rec : r.logs) n += rec.message == text && rec.severity == severity;
                     return n;
                 };
                 // Only the loaders explain a refused file; the currency check is silent.
                 EXPECT_EQ(count("invalid Vault: st_size", LOG_CRIT), 4) << r.Describe();
                 EXPECT_EQ(count("invalid Vault: !S_ISREG", LOG_CRIT), 2) << r.Describe();
                 EXPECT_EQ(count("fail to decrypt vault", LOG_ERR), 4) << r.Describe();
                 EXPECT_EQ(count("unable to load the Vault (open), No such file or directory", LOG_CRIT), 1)
                     << r.Describe();
                 EXPECT_EQ(count("unable to load the Vault (open), Too many levels of symbolic links", LOG_CRIT), 1)
                     << r.Describe();
                 for (const auto &rec : r.logs) {
                     EXPECT_EQ(rec.message.find(vf::kSerial), std::string::npos) << "serial logged: " << rec.message;
                 }
             }) {
    const std::string legacy = vf::Seal(vf::Record(), vf::LegacyKey());
    const std::string current = vf::Seal(vf::Record(), vf::CurrentKey());
    std::string damaged = legacy;
    damaged[100] ^= 1;
    const FileCase cases[] = {
        {"legacy", legacy, 0, 0, 1},
        {"current", current, 1, 1, 0},
        {"damaged", damaged, 0, 0, 0},
        {"511 bytes", legacy.substr(0, 511), 0, 0, 0},
        {"513 bytes", legacy + "x", 0, 0, 0},
    };
    ASSERT_NE(sodium_init(), -1);
    for (const FileCase &c : cases) {
        Write("/tmp/bootmnt/Sone.9", c.content, 0400);
        unsigned char record[496] = {};
        EXPECT_EQ(BRENVaultExists(), 1) << c.what;
        EXPECT_EQ(BRENVaultIsCurrent(), c.isCurrent) << c.what;
        EXPECT_EQ(BRENVaultLoad(record, sizeof record), c.load) << c.what;
        if (c.load) {
            EXPECT_EQ(Bytes(record, sizeof record), vf::Record()) << c.what;
        }
        EXPECT_EQ(BRENVaultLoadLegacy(record, sizeof record), c.loadLegacy) << c.what;
        if (c.loadLegacy) {
            EXPECT_EQ(Bytes(record, sizeof record), vf::Record()) << c.what;
        }
        EXPECT_EQ(BRENVaultLoadLegacy(record, sizeof record - 1), 0) << c.what;
        EXPECT_EQ(ReadAll("/tmp/bootmnt/Sone.9"), c.content) << "left as it was: " << c.what;
    }
    unsigned char record[496];
    // Absent, a directory, a link to a sound vault, a FIFO.
    ::unlink("/tmp/bootmnt/Sone.9");
    EXPECT_EQ(BRENVaultExists(), 0);
    EXPECT_EQ(BRENVaultIsCurrent(), 0);
    EXPECT_EQ(BRENVaultLoadLegacy(record, sizeof record), 0);
    ASSERT_EQ(::mkdir("/tmp/bootmnt/Sone.9", 0700), 0);
    EXPECT_EQ(BRENVaultIsCurrent(), 0);
    EXPECT_EQ(BRENVaultLoadLegacy(record, sizeof record), 0);
    ASSERT_EQ(::rmdir("/tmp/bootmnt/Sone.9"), 0);
    Write("/tmp/bootmnt/elsewhere", current, 0400);
    ASSERT_EQ(::symlink("elsewhere", "/tmp/bootmnt/Sone.9"), 0);
    EXPECT_EQ(BRENVaultIsCurrent(), 0);
    EXPECT_EQ(BRENVaultLoad(record, sizeof record), 0);
    ASSERT_EQ(::unlink("/tmp/bootmnt/Sone.9"), 0);
    ASSERT_EQ(::mkfifo("/tmp/bootmnt/Sone.9", 0600), 0);
    EXPECT_EQ(BRENVaultIsCurrent(), 0);
    EXPECT_EQ(BRENVaultLoad(record, sizeof record), 0);
}

SANDBOX_TEST(VaultFile, FlushReplacesTheVaultWhole, VaultRoot,
             [](const RunResult &r, Root &) {
                 EXPECT_FALSE(r.LogsMatching("^unable to flush the Vault \\(open\\), ").empty()) << r.Describe();
                 EXPECT_TRUE(r.HasLog("unable to flush the Vault (rename), Is a directory")) << r.Describe();
             }) {
    ASSERT_NE(sodium_init(), -1);
    const std::string record = vf::Record();
    const auto *bytes = reinterpret_cast<const unsigned char *>(record.data());
    EXPECT_EQ(BRENVaultFlush(bytes, record.size() - 1), 0);
    EXPECT_EQ(BRENVaultFlush(nullptr, record.size()), 0);
    EXPECT_EQ(BRENVaultExists(), 0);

    // Over a legacy vault; a link planted at the side file is not followed.
    Write("/tmp/bootmnt/Sone.9", vf::Seal(record, vf::LegacyKey()), 0400);
    Write("/tmp/victim", "keep");
    ASSERT_EQ(::symlink("/tmp/victim", "/tmp/bootmnt/Sone.9.new"), 0);
    ASSERT_EQ(BRENVaultFlush(bytes, record.size()), 1);
    EXPECT_EQ(ReadAll("/tmp/victim"), "keep");
    EXPECT_EQ(vf::Open(ReadAll("/tmp/bootmnt/Sone.9"), vf::CurrentKey()), record);
    struct stat st;
    ASSERT_EQ(::lstat("/tmp/bootmnt/Sone.9", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0400u);
    EXPECT_EQ(st.st_size, 512);
    EXPECT_NE(::access("/tmp/bootmnt/Sone.9.new", F_OK), 0);
    EXPECT_EQ(BRENVaultIsCurrent(), 1);

    // A write that cannot happen leaves the old vault as it was.
    const std::string before = ReadAll("/tmp/bootmnt/Sone.9");
    ASSERT_EQ(::mkdir("/tmp/bootmnt/Sone.9.new", 0700), 0);
    std::string other = record;
    other[0] ^= 0x55;
    EXPECT_EQ(BRENVaultFlush(reinterpret_cast<const unsigned char *>(other.data()), other.size()), 0);
    EXPECT_EQ(ReadAll("/tmp/bootmnt/Sone.9"), before);

    // A folder that holds the name refuses the rename; the side file goes.
    ASSERT_EQ(::rmdir("/tmp/bootmnt/Sone.9.new"), 0);
    ASSERT_EQ(::unlink("/tmp/bootmnt/Sone.9"), 0);
    ASSERT_EQ(::mkdir("/tmp/bootmnt/Sone.9", 0700), 0);
    Write("/tmp/bootmnt/Sone.9/inner", "keep");
    EXPECT_EQ(BRENVaultFlush(bytes, record.size()), 0);
    EXPECT_NE(::access("/tmp/bootmnt/Sone.9.new", F_OK), 0);
    EXPECT_EQ(ReadAll("/tmp/bootmnt/Sone.9/inner"), "keep");
}
