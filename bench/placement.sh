#!/bin/sh
# Placement benchmark: a full upgrade with "noflashupdate" of a patch whose
# root archive unpacks to 256 MiB and to 1 GiB, side by side with the floor
# of the same work done directly (xz -cd to the same tmpfs volume, mv of the
# images, the platform cksum), in one sandbox run each.  Prints the best of
# three rounds, the ratio and the updater's own peak RSS (VmHWM).  Run as
# root.  Sizes in MiB can be given as arguments.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${BREN_BUILD_DIR:-"$top/build/plain"}
cmake -S "$top" -B "$dir" -G Ninja -DBREN_SANITIZE=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)" --target updater placement_bench_test >/dev/null
[ $# -gt 0 ] || set -- 256 1024
for mib in "$@"; do
    BENCH_ROOT_MIB=$mib "$dir/tests/placement_bench_test" --gtest_also_run_disabled_tests \
        --gtest_filter='PlacementBench.*' --gtest_brief=1 | grep -E '^(round|archive|updater failed)'
done
