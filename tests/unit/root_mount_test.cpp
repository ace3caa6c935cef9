// The shell-command runner and the mount helpers of the root partition.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "place/place.h"
#include "sandbox.h"
#include "updater.h"

using bren::sandbox::Root;
using bren::sandbox::RunResult;
using Args = std::vector<std::string>;

namespace {

const auto kNoSetup = [](Root &) {};

}  // namespace

SANDBOX_TEST(UpdtExecute, ZeroOnlyForAZeroExit, kNoSetup, [](const RunResult &r, Root &) {
    EXPECT_EQ(r.LogsMatching("^UPDTExecute\\([0-9]+\\): failed to execute cmd=\\[exit 3\\], ret = 3$").size(), 1u)
        << r.Describe();
    EXPECT_EQ(r.LogsMatching("^UPDTExecute\\([0-9]+\\): failed to execute cmd=\\[kill -9 \\$\\$\\], ret = -1$").size(),
              1u)
        << r.Describe();
}) {
    EXPECT_EQ(UPDTExecute("exit 0"), 0);
    EXPECT_EQ(UPDTExecute("exit 3"), -1);
    EXPECT_EQ(UPDTExecute("kill -9 $$"), -1);
    EXPECT_EQ(UPDTExecute(nullptr), -1);
}

SANDBOX_TEST(
    UpdaterUmount, ForcedInTheRamdiskRecursiveOtherwise,
    [](Root &root) { root.StandInScript("/bin/umount", "[ \"$STANDIN_CALL\" = 2 ] && exit 32; exit 0"); },
    [](const RunResult &, Root &root) {
        auto calls = root.Calls("/bin/umount");
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].args, (Args{"-f", "/tmpRoot"}));
        EXPECT_EQ(calls[1].args, (Args{"-R", "/tmpRoot"}));
        EXPECT_EQ(calls[2].args, (Args{"-R", "/mnt/a b;c"}));
    }) {
    g_fNetInstall = 1;
    EXPECT_EQ(UpdaterUmount("/tmpRoot"), 0);
    g_fNetInstall = 0;
    EXPECT_EQ(UpdaterUmount("/tmpRoot"), 32) << "the command's own status";
    EXPECT_EQ(UpdaterUmount("/mnt/a b;c"), 0);
}

SANDBOX_TEST(
    RootPartitionMount, MountsTheDeviceAsOneWord,
    [](Root &root) { root.StandInScript("/bin/mount", "[ \"$1\" = /dev/failing ] && exit 32; exit 0"); },
    [](const RunResult &r, Root &root) {
        auto calls = root.Calls("/bin/mount");
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].args, (Args{"/dev/sata1p1", "/tmpRoot"}));
        EXPECT_EQ(calls[1].args, (Args{"/dev/it's $(touch /tmp/x)", "/tmpRoot"}));
        EXPECT_TRUE(r.HasLog("mount root partition failed. devPath=/dev/failing, path=/tmpRoot")) << r.Describe();
    }) {
    EXPECT_EQ(RootPartitionMount("/dev/sata1p1"), 0);
    struct stat st;
    EXPECT_EQ(::stat(ROOT_MOUNT_POINT, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // A device name a shell would split or expand reaches mount whole.
    EXPECT_EQ(RootPartitionMount("/dev/it's $(touch /tmp/x)"), 0);
    EXPECT_NE(::stat("/tmp/x", &st), 0);
    EXPECT_EQ(RootPartitionMount("/dev/failing"), 32);
    EXPECT_EQ(RootPartitionMount(nullptr), -1);
}

SANDBOX_TEST(
    RootPartitionMount, DirectoryThatCannotBeMadeIsReported,
    [](Root &root) {
        root.File(ROOT_MOUNT_POINT, "not a directory\n");
        root.StandIn("/bin/mount");
    },
    [](const RunResult &r, Root &root) {
        EXPECT_TRUE(r.HasLog("fail to make directory :/tmpRoot")) << r.Describe();
        EXPECT_TRUE(root.Calls("/bin/mount").empty());
    }) {
    // A file in the way of the mount point.
    EXPECT_NE(RootPartitionMount("/dev/sata1p1"), 0);
}
