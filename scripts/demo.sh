#!/bin/sh
# The main job: builds updater and runs a complete full upgrade of a
# generated demo patch (scripts/demo-patch.sh) inside a throwaway sandbox
# root: the boot partition on a loop-backed ext2 image, the system device on
# a loop-backed ext4 image, a tmpfs as the target volume and stand-ins for
# the platform's tools.  It prints the patch, the progress record, the
# upgrade log, the files placed on the volume, the boot partition's new
# checksum list, the migration copy and its recover check, and the system
# log of the run; when the upgrade does not complete it says where it
# stopped.  Run as root: the sandbox needs namespaces, mounts and loop
# devices.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${BREN_BUILD_DIR:-"$top/build/plain"}

"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$dir" -G Ninja -DBREN_SANITIZE=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)" --target updater demo_upgrade_test
exec "$dir/tests/demo_upgrade_test" --gtest_filter='DemoUpgrade.*' --gtest_brief=1
