// The demo: a complete full upgrade of a generated demo patch in a
// throwaway sandbox machine, printed for a person to read.  The boot
// partition is a loop-backed ext2 image, the system device a loop-backed
// ext4 image, the target volume a tmpfs, and the platform's tools are
// stand-ins.  scripts/demo.sh runs it; as a test it also checks that the
// upgrade went through.
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sandbox.h"
#include "upgrade_fixture.h"

using bren::sandbox::Root;
using bren::sandbox::RunResult;
using namespace upgrade_fixture;

namespace {

// Everything runs in one sandbox run: the tmpfs volume lives only as long
// as the run's mount namespace.
const char kScript[] = R"SH(
section() { printf '\n== %s ==\n' "$1"; }
mount -t tmpfs -o size=256m tmpfs /volume1 || { echo "cannot mount the tmpfs volume"; exit 100; }
cp -a /staging/upd@te /volume1/upd@te
section "patch /volume1/upd@te"
ls -l /volume1/upd@te
section "updater (full upgrade)"
/volume1/upd@te/updater "$@"
rc=$?
echo "exit status $rc"
echo "$rc" > /standin-log/exit
section "progress record /tmp/update.progress"
cat /tmp/update.progress; echo '|'
section "upgrade log /var/log/brenupdate.log"
cat /var/log/brenupdate.log
section "placed files on /volume1"
ls -l /volume1
for f in /volume1/checksum.bren; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
[ -d /volume1/BrenUpgradePackages ] && { echo "--- /volume1/BrenUpgradePackages"; ls -l /volume1/BrenUpgradePackages; }
section "boot partition /dev/brenboot2: its new list"
mount -t ext2 /dev/brenboot2 /mnt && { ls -l /mnt; echo "--- checksum.bren"; cat /mnt/checksum.bren; umount /mnt; }
section "migration copy on the system device /dev/sata1p1"
mount /dev/sata1p1 /tmpRoot && {
    ls -l /tmpRoot/.bren/patch 2>/dev/null || echo "(none)"
    section "recover check: updater -a /tmpRoot"
    /volume1/upd@te/updater -a /tmpRoot; echo "exit status $?"
    umount /tmpRoot
}
exit $rc
)SH";

// Where the run stopped, from the record the program leaves.
std::string StopReport(Root &root, const RunResult &r, int status) {
    std::string progress = root.TryReadFile("/tmp/update.progress").value_or("(none)");
    std::string out = "The upgrade stopped with exit status " + std::to_string(status) + "; progress record \"" +
                      progress + "\".\n";
    const char stage = progress.empty() ? '?' : progress[0];
    switch (stage) {
    case 'A': out += "Stage A: analysis, before the boot partition was touched.\n"; break;
    case 'P': out += "Stage P: boot partition, factory partition or BIOS.\n"; break;
    case 'C': out += "Stage C: placement on the volume or a closing step.\n"; break;
    default: break;
    }
    for (const auto &rec : r.logs)
        if (rec.text.find("not available in this build") != std::string::npos ||
            rec.text.find("fail") != std::string::npos || rec.text.find("Fail") != std::string::npos)
            out += "  log: " + rec.text + "\n";
    return out;
}

}  // namespace

TEST(DemoUpgrade, FullUpgradeOfTheDemoPatch) {
    Root root;
    Machine m;
    m.patchOptions = {"--sas-tool", "--root-kib", "2048"};
    std::string why;
    if (!MachineBuild(root, m, &why)) GTEST_SKIP() << why;
    // The patch waits outside the volume, which becomes a tmpfs in the run.
    root.Directory("/staging");
    ASSERT_EQ(HostShell("mv " + Quote(root.RootDir() + kPatchDir) + " " + Quote(root.RootDir() + "/staging/")), 0);

    bren::sandbox::RunOptions options;
    options.argv = {"/bin/sh", "-c", kScript, "demo"};
    options.timeout = std::chrono::seconds(300);
    RunResult r = root.Run(options);

    std::cout << r.stdoutText;
    std::cout << "\n== system log of the upgrade ==\n";
    for (const auto &rec : r.logs) std::cout << rec.message << "\n";
    const std::string exitText = root.TryReadFile("/standin-log/exit").value_or("");
    const int status = exitText.empty() ? -1 : std::stoi(exitText);
    if (status == 0) {
        std::cout << "\nThe full upgrade completed: exit status 0.\n";
    } else {
        std::cout << "\n" << StopReport(root, r, status);
    }
    std::cout.flush();
    EXPECT_EQ(status, 0) << r.stderrText;
    EXPECT_TRUE(r.Exited(0)) << r.Describe();
}
