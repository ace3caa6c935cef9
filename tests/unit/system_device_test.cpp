// The system device path, the hardware version, one partition's line of the
// partition table and the dump tool's start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "hw/system.h"
#include "sandbox.h"

using bren::sandbox::Root;
using bren::sandbox::RunResult;

namespace {

const auto kNoSetup = [](Root &) {};

void WriteFile(const char *path, const std::string &text) {
    std::ofstream out(path, std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

struct PathCase {
    int32_t size;
    int result;
};

void CheckDevicePath(const char *full) {
    const PathCase cases[] = {{64, 0}, {13, 0}, {8, 0}, {1, 0}, {0, -1}, {-1, -1}, {INT32_MIN, -1}};
    for (const PathCase &c : cases) {
        char buf[64];
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(BRENDiskSysDevicePathGet(buf, c.size), c.result) << c.size;
        if (c.result != 0) continue;
        // Cut to the buffer, always terminated.
        EXPECT_EQ(std::string(buf), std::string(full).substr(0, static_cast<size_t>(c.size - 1))) << c.size;
    }
    EXPECT_EQ(BRENDiskSysDevicePathGet(nullptr, 64), -1);
}

}  // namespace

SANDBOX_TEST(SystemDevice, RaidPlatformAnswersMd0, [](Root &root) {
    root.File("/etc.defaults/breninfo.conf", "supportraid=\"yes\"\n");
}) {
    CheckDevicePath("/dev/md0");
}

SANDBOX_TEST(SystemDevice, OtherPlatformsAnswerTheFirstDisksFirstPartition, [](Root &root) {
    root.File("/etc.defaults/breninfo.conf", "supportraid=\"no\"\n");
}) {
    CheckDevicePath("/dev/sata1p1");
}

SANDBOX_TEST(SystemDevice, RefusalsLogTheirLine, kNoSetup, [](const RunResult &r, Root &) {
    EXPECT_EQ(r.LogsMatching("^out put szDevPath can not be NULL and path length can't be zero$").size(), 3u)
        << r.Describe();
}) {
    char buf[8];
    EXPECT_EQ(BRENDiskSysDevicePathGet(buf, 0), -1);
    EXPECT_EQ(BRENDiskSysDevicePathGet(buf, -5), -1);
    EXPECT_EQ(BRENDiskSysDevicePathGet(nullptr, 8), -1);
}

SANDBOX_TEST(HwVersion, CutAtTheFirstDashJ) {
    struct Case {
        const char *entry;  // nullptr: no entry at all
        int32_t size;
        int result;
        const char *text;
    } cases[] = {
        {"BREN-X86-j1\n", 64, 0, "BREN-X86"},
        {"BREN-X86\n", 64, 0, "BREN-X86\n"},       // no "-j": the line feed stays
        {"A-jB-jC\n", 64, 0, "A"},                  // the first one
        {"-j9\n", 64, 0, ""},
        {"BREN-X86-j1\nsecond-j\n", 64, 0, "BREN-X86"},  // one line only
        {"BREN-X86-j1\n", 6, 0, "BREN-"},           // five characters read
        {"BREN-X86-j1\n", 10, 0, "BREN-X86-"},      // the read stops before the j: nothing to cut
        {"BREN-X86-j1\n", 1, 0, ""},
        {"BREN-X86-j1\n", 0, -1, nullptr},
        {"BREN-X86-j1\n", -1, -1, nullptr},
        {"", 64, -1, nullptr},                      // nothing to read
        {nullptr, 64, -1, nullptr},
    };
    for (const Case &c : cases) {
        if (c.entry) {
            WriteFile("/proc/sys/kernel/bren_hw_version", c.entry);
        } else {
            ::unlink("/proc/sys/kernel/bren_hw_version");
        }
        char buf[64];
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(BRENHwVersionGet(buf, c.size), c.result) << (c.entry ? c.entry : "(none)") << " size " << c.size;
        if (c.result == 0) {
            EXPECT_STREQ(buf, c.text) << c.entry << " size " << c.size;
        }
    }
    EXPECT_EQ(BRENHwVersionGet(nullptr, 8), -1);
}

namespace {

// The stand-in prints the line the test left in /tmp/sfdisk.line, and
// nothing when there is none (a partition the table does not have).
void PartitionTable(Root &root) {
    root.StandInScript("/sbin/sfdisk", "cat /tmp/sfdisk.line 2>/dev/null; exit 0");
}

}  // namespace

SANDBOX_TEST(PartitionInfo, FieldsOfTheLine, PartitionTable, [](const RunResult &, Root &root) {
    // The refused arguments never reach the tool.
    EXPECT_EQ(root.Calls("/sbin/sfdisk").size(), 14u);
}) {
    struct Case {
        const char *line;  // nullptr: the tool prints nothing
        int64_t size;      // -1: refused
        uint64_t start;
        uint64_t type;
    } cases[] = {
        {"/dev/sata1p1 2048 4982527 4980480 83 Linux\n", 4980480, 2048, 0x83},
        {"/dev/sata1p5\t\t2048\t4982527  \t 4980480\tfd\tLinux raid autodetect\n", 4980480, 2048, 0xfd},
        {"  /dev/sata1p1 2048 4982527 4980480 83", 4980480, 2048, 0x83},  // no name, no line feed
        {"/dev/sata1p3 9437184 9999999 562816 8e Linux LVM\n", 562816, 9437184, 0x8e},
        // What the conversion accepts still passes: digits followed by more.
        {"/dev/sata1p1 2048s 4982527 4980480k 0x83 Linux\n", 4980480, 2048, 0x83},
        {"/dev/sata1p1 2048 4982527 4980480\n", -1, 0, 0},       // four fields
        {"/dev/sata1p1 2048 4982527 4980480   \n", -1, 0, 0},
        {"/dev/sata1p1 2048\n", -1, 0, 0},
        {"\n", -1, 0, 0},
        {nullptr, -1, 0, 0},                                      // no such partition
        // A field without any digit is no number.
        {"/dev/sata1p1 start 4982527 4980480 83 Linux\n", -1, 0, 0},
        {"/dev/sata1p1 2048 4982527 size 83 Linux\n", -1, 0, 0},
        {"/dev/sata1p1 2048 4982527 4980480 zz Linux\n", -1, 0, 0},
        {"/dev/sata1p1 2048 4982527 - 83 Linux\n", -1, 0, 0},
    };
    for (const auto &c : cases) {
        if (c.line) {
            WriteFile("/tmp/sfdisk.line", c.line);
        } else {
            ::unlink("/tmp/sfdisk.line");
        }
        uint64_t start = 777;
        uint64_t type = 999;
        const int64_t size = BRENDiskPartitionInfoGet(1, "sata1", &start, &type);
        EXPECT_EQ(size, c.size) << (c.line ? c.line : "(none)");
        // A refused line leaves both outputs alone.
        EXPECT_EQ(start, c.size < 0 ? 777u : c.start) << (c.line ? c.line : "(none)");
        EXPECT_EQ(type, c.size < 0 ? 999u : c.type) << (c.line ? c.line : "(none)");
    }
    uint64_t start = 0;
    uint64_t type = 0;
    EXPECT_EQ(BRENDiskPartitionInfoGet(0, "sata1", &start, &type), -1);
    EXPECT_EQ(BRENDiskPartitionInfoGet(-3, "sata1", &start, &type), -1);
    EXPECT_EQ(BRENDiskPartitionInfoGet(1, nullptr, &start, &type), -1);
}

SANDBOX_TEST(PartitionInfo, DiskNamedWithOrWithoutDevPrefix, PartitionTable, [](const RunResult &, Root &root) {
    auto calls = root.Calls("/sbin/sfdisk");
    ASSERT_EQ(calls.size(), 3u);
    using Args = std::vector<std::string>;
    EXPECT_EQ(calls[0].args, (Args{"-l", "-uS", "-N3", "/dev/sata1"}));
    EXPECT_EQ(calls[1].args, (Args{"-l", "-uS", "-N3", "/dev/sata1"}));
    EXPECT_EQ(calls[2].args, (Args{"-l", "-uS", "-N12", "/dev/nvme0n1"}));
}) {
    WriteFile("/tmp/sfdisk.line", "/dev/sata1p3 9437184 9999999 562816 8e Linux LVM\n");
    uint64_t start = 0;
    uint64_t type = 0;
    EXPECT_EQ(BRENDiskPartitionInfoGet(3, "sata1", &start, &type), 562816);
    EXPECT_EQ(BRENDiskPartitionInfoGet(3, "/dev/sata1", &start, &type), 562816);
    EXPECT_EQ(BRENDiskPartitionInfoGet(12, "/dev/nvme0n1", &start, &type), 562816);
}

SANDBOX_TEST(
    SysStatusDump, StartsTheDumpToolForBlockedProcesses,
    [](Root &root) { root.StandInScript("/usr/bren/sbin/bren_system_dump", "exit $((STANDIN_CALL * 3))"); },
    [](const RunResult &r, Root &root) {
        auto calls = root.Calls("/usr/bren/sbin/bren_system_dump");
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].args, std::vector<std::string>{"DState"});
        EXPECT_FALSE(r.HasLogContaining("failed")) << r.Describe();
    }) {
    // Whatever the tool answers, the dump was asked for.
    EXPECT_EQ(BRENSysStatusDump(), 0);
    EXPECT_EQ(BRENSysStatusDump(), 0);
}
