// Benchmark, not a test (disabled; bench/placement.sh runs it): a full
// upgrade of a patch with a large root archive and "noflashupdate", side by
// side with the floor of the same placement done directly (xz -cd to the
// same volume, mv of the images, the platform cksum), in one sandbox run on
// a tmpfs volume.  Prints the times, their ratio and the peak resident
// memory (VmHWM) of the updater process itself.
#include <cstdlib>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "sandbox.h"
#include "upgrade_fixture.h"

using bren::sandbox::Root;
using bren::sandbox::RunResult;
using namespace upgrade_fixture;

namespace {

// Each measurement starts from the same volume: the patch copied fresh, no
// upgrade files.  The updater's VmHWM is sampled every 10 ms until it ends;
// the high-water mark only grows, so the last sample is its peak.
const char kScript[] = R"SH(
set -u
now() { date +%s%N; }
fresh() {
    rm -rf /volume1/* && cp -a /staging/upd@te /volume1/upd@te && sync
    cat /volume1/upd@te/hda1.tgz > /dev/null
}
mount -t tmpfs -o size=${VOLUME_MIB}m tmpfs /volume1 || exit 100
best_u=0; best_f=0; hwm=0
for round in 1 2 3; do
    fresh
    t0=$(now)
    /volume1/upd@te/updater &
    pid=$!
    peak=0
    while [ -r /proc/$pid/status ]; do
        v=$(sed -n 's/^VmHWM:[^0-9]*\([0-9]*\).*/\1/p' /proc/$pid/status 2>/dev/null)
        [ -n "$v" ] && [ "$v" -gt "$peak" ] && peak=$v
        [ -e /proc/$pid/status ] && grep -q '^State:.*Z' /proc/$pid/status 2>/dev/null && break
        sleep 0.01
    done
    wait $pid; rc=$?
    t1=$(now)
    [ $rc -eq 0 ] || { echo "updater failed: $rc"; cat /tmp/update.progress; exit 101; }
    u=$(( (t1 - t0) / 1000000 ))
    [ "$peak" -gt "$hwm" ] && hwm=$peak

    fresh
    t0=$(now)
    /usr/bin/xz -cd /volume1/upd@te/hda1.tgz > /volume1/BrenUpgrade.tar
    tx=$(now)
    mv -f /volume1/upd@te/packages /volume1/BrenUpgradePackages
    mv -f /volume1/upd@te/indexdb.txz /volume1/BrenUpgradeIndexdb.txz
    mv -f /volume1/upd@te/brenhdpack_img.txz /volume1/BrenUpgradeBrenhdpackImg.txz
    (cd /volume1 && /usr/bin/cksum -o 3 BrenUpgrade.tar > /dev/null)
    t1=$(now)
    f=$(( (t1 - t0) / 1000000 ))
    echo "round $round: updater ${u} ms, floor ${f} ms (xz $(( (tx - t0) / 1000000 )) ms), updater VmHWM ${peak} kB"
    { [ $best_u -eq 0 ] || [ $u -lt $best_u ]; } && best_u=$u
    { [ $best_f -eq 0 ] || [ $f -lt $best_f ]; } && best_f=$f
done
echo "RESULT updater_ms=$best_u floor_ms=$best_f vmhwm_kb=$hwm"
)SH";

}  // namespace

TEST(PlacementBench, DISABLED_FullUpgradeAgainstTheFloor) {
    const char *szMiB = std::getenv("BENCH_ROOT_MIB");
    const long mib = szMiB ? std::atol(szMiB) : 256;
    Root root;
    Machine m;
    m.patchOptions = {"--noflashupdate", "--fast-fill", "--root-kib", std::to_string(mib * 1024)};
    std::string why;
    if (!MachineBuild(root, m, &why)) GTEST_SKIP() << why;
    root.Directory("/staging");
    ASSERT_EQ(HostShell("mv " + Quote(root.RootDir() + kPatchDir) + " " + Quote(root.RootDir() + "/staging/")), 0);

    bren::sandbox::RunOptions options;
    options.argv = {"/bin/sh", "-c", kScript};
    options.env["VOLUME_MIB"] = std::to_string(mib * 3 + 512);
    options.instantWaits = false;
    options.timeout = std::chrono::seconds(1800);
    RunResult r = root.Run(options);
    std::cout << r.stdoutText << r.stderrText;
    ASSERT_TRUE(r.Exited(0)) << r.Describe();

    const size_t at = r.stdoutText.find("RESULT ");
    ASSERT_NE(at, std::string::npos);
    long u = 0, f = 0, hwm = 0;
    ASSERT_EQ(std::sscanf(r.stdoutText.c_str() + at, "RESULT updater_ms=%ld floor_ms=%ld vmhwm_kb=%ld", &u, &f, &hwm),
              3);
    std::printf("archive %ld MiB: updater %ld ms, floor %ld ms, ratio %.3f, updater peak RSS %.1f MiB\n", mib, u, f,
                f > 0 ? static_cast<double>(u) / static_cast<double>(f) : 0.0, static_cast<double>(hwm) / 1024.0);
}
