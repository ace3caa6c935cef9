// The key vault's re-keying as `updater -k pre` runs it on an installed
// build up to 23722: the vault on a loop-backed boot partition, the
// machine's identity in the sandbox's kernel entries.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <string>

#include "hook/hook.h"
#include "hw/boot_lock.h"
#include "keyvault/keyvault.h"
#include "sandbox.h"
#include "../unit/vault_fixture.h"

using namespace bren::sandbox;
namespace vf = vault_fixture;

namespace {

constexpr const char kOtherLibrary[] = "/var/packages/Tabulon/target/lib/libother.so";

// The machine with a boot partition holding `vault` (nullptr: none) and
// every package copy of the PKI library.  False when no loop device.
void MachineWithoutBootPartition(Root &root) {
    vf::Identity(root);
    root.File("/initrd", "");
    root.Directory("/var/log");
    root.File("/etc.defaults/VERSION", "buildnumber=\"23722\"\n");
    root.Fifo("/proc/sys/kernel/bren_install_flag", 0600);
    for (const std::string &lib : vf::PackageLibraries()) root.File(lib, "ELF");
    root.File(kOtherLibrary, "ELF");
}

bool Machine(Root &root, const std::string *vault, std::string *why) {
    MachineWithoutBootPartition(root);
    const std::string content = root.ScratchPath("boot-content");
    ::mkdir(content.c_str(), 0755);
    if (vault) {
        const std::string path = content + "/Sone.9";
        std::ofstream(path, std::ios::binary) << *vault;
        ::chmod(path.c_str(), 0400);
    }
    const std::string image = root.ScratchPath("boot.img");
    Root::MakeExt2Image(image, 8, content);
    return root.AttachImage(image, "/dev/brenboot2", why);
}

// `updater -k pre`, with every byte written to the install flag after it
// and, before it, an optional command (a stale mount).
RunResult PreRun(Root &root, const std::string &before = "") {
    return root.Shell("exec 3<>/proc/sys/kernel/bren_install_flag\n" + before + "\n" + kUpdater +
                      " -k pre\necho \"status=$?\"\ndd iflag=nonblock bs=256 count=1 <&3 2>/dev/null\n");
}

// The vault on the boot partition after the run; nullopt when absent.
std::optional<std::string> VaultAfter(Root &root) {
    RunResult r = root.Shell("mkdir -p /mnt/boot && mount -t ext2 -r /dev/brenboot2 /mnt/boot && "
                             "{ [ -e /mnt/boot/Sone.9 ] && cat /mnt/boot/Sone.9 || echo absent >&2; }");
    EXPECT_TRUE(r.Exited(0)) << r.Describe();
    if (r.stderrText == "absent\n") return std::nullopt;
    return r.stdoutText;
}

int LibrariesLeft(Root &root) {
    int n = 0;
    for (const std::string &lib : vf::PackageLibraries()) n += root.Exists(lib);
    return n;
}

}  // namespace

TEST(VaultRekey, FilesOfTheVault) {
    const std::string record = vf::Record();
    const std::string legacy = vf::Seal(record, vf::LegacyKey());
    const std::string current = vf::Seal(record, vf::CurrentKey());
    const std::string tooLong = legacy + "x";
    const struct {
        const char *what;
        const std::string *vault;
        bool rekeyed;     // now sealed with the current key
        bool unchanged;   // the same bytes as before
        const char *log;  // among the run's lines
    } cases[] = {
        {"legacy vault", &legacy, true, false, nullptr},
        {"current vault", &current, true, true, "new vault, skip update"},
        {"513 bytes", &tooLong, false, true, "invalid Vault: st_size"},
        {"no vault", nullptr, false, false, "unable to load the Vault (open), No such file or directory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Root root;
        std::string why;
        if (!Machine(root, c.vault, &why)) GTEST_SKIP() << why;
        RunResult r = PreRun(root);
        // A failed re-key is soft: the pre run goes on and succeeds.
        EXPECT_NE(r.stdoutText.find("status=0\n"), std::string::npos) << r.Describe();
        EXPECT_NE(r.stdoutText.find("status=0\n10"), std::string::npos) << "one lock, one unlock\n" << r.Describe();
        if (c.log) {
            EXPECT_TRUE(r.HasLog(c.log)) << r.Describe();
        }
        const bool failed = !c.rekeyed;
        EXPECT_EQ(r.HasLog("UpdateBrenPKIVaultKey fail (load)"), failed) << r.Describe();
        EXPECT_EQ(r.HasLog("failed to execute action: 23722"), failed);
        const auto after = VaultAfter(root);
        ASSERT_EQ(after.has_value(), c.vault != nullptr);
        if (!after) continue;
        if (c.unchanged) {
            EXPECT_EQ(*after, *c.vault);
        }
        EXPECT_EQ(vf::Open(*after, vf::CurrentKey()) == record, c.rekeyed);
        // Only a vault that was moved to the current key drops the copies.
        EXPECT_EQ(LibrariesLeft(root), c.rekeyed && !c.unchanged ? 0 : 8);
        EXPECT_TRUE(root.Exists(kOtherLibrary));
    }
}

// A boot partition that never mounts: five attempts, each one lock and
// unlock and one clearing under the semaphore; the soft action fails and
// the pre run goes on.
TEST(VaultRekey, BootPartitionThatNeverMounts) {
    Root root;
    MachineWithoutBootPartition(root);
    RunResult r = PreRun(root);
    const std::string attempt = "1010";
    EXPECT_NE(r.stdoutText.find("status=0\n" + attempt + attempt + attempt + attempt + attempt), std::string::npos)
        << r.Describe();
    EXPECT_EQ(r.stdoutText.size() - r.stdoutText.find("status=0\n"), 9 + 5 * attempt.size()) << r.Describe();
    EXPECT_TRUE(r.HasLogContaining("UpdateBrenPKIVaultKey fail (open)")) << r.Describe();
    EXPECT_TRUE(r.HasLog("failed to execute action: 23722"));
    EXPECT_EQ(LibrariesLeft(root), 8);
}

// A mount left on /tmp/bootmnt (by a holder that died) is taken off under
// the boot semaphore between two attempts; the install-flag count stays
// balanced throughout.
TEST(VaultRekey, StaleMountIsClearedUnderTheLock) {
    Root root;
    std::string why;
    const std::string legacy = vf::Seal(vf::Record(), vf::LegacyKey());
    if (!Machine(root, &legacy, &why)) GTEST_SKIP() << why;
    RunResult r = PreRun(root, "mkdir -p /tmp/bootmnt && mount -t ext2 /dev/brenboot2 /tmp/bootmnt");
    // First attempt: raise, mount refused, lower; clearing: raise, lower;
    // second attempt: raise ... lower.
    EXPECT_NE(r.stdoutText.find("status=0\n101010"), std::string::npos) << r.Describe();
    EXPECT_FALSE(r.HasLogContaining("UpdateBrenPKIVaultKey fail")) << r.Describe();
    const auto after = VaultAfter(root);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(vf::Open(*after, vf::CurrentKey()), vf::Record());
}
