#include <gtest/gtest.h>
#include <syslog.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/list.h"
#include "hw/block.h"
#include "model_fixture.h"
#include "sandbox.h"

using namespace bren::sandbox;

namespace {

std::vector<std::string> Items(const SzList *pList) {
    std::vector<std::string> out;
    for (int i = 0; pList && i < pList->nItem; ++i) out.emplace_back(BLIBCSzListGet(pList, i));
    return out;
}

// dm-0 is a multipath device stacked on dm-1, whose paths are sdb and sdc.
void MultipathDisks(Root &root) {
    root.File("/etc.defaults/breninfo.conf", "support_multipath=\"yes\"\n");
    root.File("/proc/devices", "Character devices:\n  1 mem\n253 not-it\n\nBlock devices:\n  8 sd\n253 device-mapper\n");
    root.File("/sys/block/dm-0/dev", "253:0\n");
    root.Directory("/sys/block/dm-0/slaves/dm-1");
    root.File("/sys/block/dm-1/dev", "253:1\n");
    root.Directory("/sys/block/dm-1/slaves/sdb");
    root.Directory("/sys/block/dm-1/slaves/sdc");
    root.File("/sys/block/sdb/dev", "8:16\n");
    root.File("/sys/block/sdc/dev", "8:32\n");
    hwa::Disk(root, "sdb", "pciepath=\"0000:00:12.0\"\nata_port_no=\"2\"\n");
    // A multipath device has one or two paths, never three.
    root.File("/sys/block/dm-2/dev", "253:2\n");
    for (const char *slave : {"sdb", "sdc", "sdd"}) root.Directory(std::string("/sys/block/dm-2/slaves/") + slave);
}

}  // namespace

TEST(BlockDevice, PartitionAndShortName) {
    struct Case {
        const char *path;
        int cb;
        int ret;
        const char *name;
        int part;
    } cases[] = {
        {"sata1p2", 32, 0, "sata1", 2},
        {"nvme0n1p3", 32, 0, "nvme0n1", 3},
        // No "p" before the digits: the digit belongs to the name.
        {"sda1", 32, 0, "sda1", 0},
        {"sata1p2", 6, 0, "sata1", 2},
        // A name that would come back cut short is refused.
        {"sata10p2", 6, -1, nullptr, 0},
    };
    for (const Case &c : cases) {
        char szName[64] = {};
        int part = -7;
        EXPECT_EQ(BRENDevPartition(c.path, szName, c.cb, &part), c.ret) << c.path;
        if (c.ret == 0) {
            EXPECT_STREQ(szName, c.name) << c.path;
            EXPECT_EQ(part, c.part) << c.path;
        }
    }

    char szName[16];
    ASSERT_EQ(BRENDevNameGet("/dev/sata1p5", szName, sizeof szName), 0);
    EXPECT_STREQ(szName, "sata1");
    ASSERT_EQ(BRENDevNameGet("sdq", szName, sizeof szName), 0);
    EXPECT_STREQ(szName, "sdq");
    // The buffer must be longer than the whole path, "/dev/" included.
    char szSmall[12];
    EXPECT_EQ(BRENDevNameGet("/dev/sata1p5", szSmall, sizeof szSmall), -1);
    EXPECT_EQ(BRENDevNameGet(nullptr, szName, sizeof szName), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
}

SANDBOX_TEST(BlockDevice, InfoFallsBackOnlyWhenUnreadable, [](Root &root) {
    hwa::Disk(root, "sata1", "pciepath=\"0000:00:12.0\"\nata_port_no=\"1\"\n");
    root.File("/tmp/block/sata1", "ata_port_no=\"9\"\nEMID=\"3\"\n");
    root.File("/tmp/block/sata2", "ata_port_no=\"4\"\n");
    root.File("/tmp/block/sata2.remove", "ata_port_no=\"5\"\nunique=\"KX1211\"\n");
    root.File("/tmp/block/sata3.remove", "unique=\"KX1222\"\n");
}) {
    struct Case {
        const char *device;
        const char *key;
        int ret;
        const char *value;
    } cases[] = {
        {"sata1", "ata_port_no", 0, "1"},
        {"/dev/sata1p3", "pciepath", 0, "0000:00:12.0"},
        // The sysfs file is readable: a key it lacks is not looked for in the snapshot.
        {"sata1", "EMID", -1, nullptr},
        {"sata2", "ata_port_no", 0, "4"},
        {"sata2", "unique", -1, nullptr},
        // A removed disk still answers from its removal ticket.
        {"sata3", "unique", 0, "KX1222"},
    };
    for (const Case &c : cases) {
        char szValue[64] = {};
        EXPECT_EQ(BRENBlockInfoGet(c.key, szValue, sizeof szValue, c.device), c.ret) << c.device << " " << c.key;
        if (c.ret == 0) {
            EXPECT_STREQ(szValue, c.value) << c.device << " " << c.key;
        }
    }
    char szValue[64];
    EXPECT_EQ(BRENBlockInfoGet("pciepath", szValue, sizeof szValue, "sata4"), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x2A00);
    EXPECT_EQ(BRENBlockInfoGet(nullptr, szValue, sizeof szValue, "sata1"), -1);
    // The physical disk's name must fit 15 characters.
    EXPECT_EQ(BRENBlockInfoGet("pciepath", szValue, sizeof szValue, "averyveryverylongname"), -1);
}

// The snapshots are root's own: a "/tmp/block" that another user made, that
// others may write to, or that is a link is no source of answers.
struct SnapshotFolder {
    const char *szName;
    mode_t mode;
    uid_t uid;
    bool fLink;
    bool fTaken;
};
const SnapshotFolder kSnapshotFolders[] = {
    {"root_0755", 0755, 0, false, true},
    {"another_users", 0755, 1000, false, false},
    {"group_writable", 0775, 0, false, false},
    {"world_writable_sticky", 01777, 0, false, false},
    {"link_to_roots_folder", 0755, 0, true, false},
};

SANDBOX_TEST(BlockDevice, SnapshotsBelievedOnlyInRootsOwnFolder,
             Cases(kSnapshotFolders,
                   [](Root &root, RunOptions &options, const SnapshotFolder &row) {
                       const std::string dir = row.fLink ? "/var/block" : "/tmp/block";
                       root.Directory(dir, row.mode, row.uid, 0);
                       root.File(dir + "/sata2", "ata_port_no=\"4\"\n");
                       root.File(dir + "/sata3.remove", "unique=\"KX1222\"\n");
                       if (row.fLink) root.Symlink("/tmp/block", "/var/block");
                       options.env["SNAPSHOT_TAKEN"] = row.fTaken ? "1" : "0";
                   })) {
    const bool taken = std::string(std::getenv("SNAPSHOT_TAKEN")) == "1";
    char szValue[64] = {};
    EXPECT_EQ(BRENBlockInfoGet("ata_port_no", szValue, sizeof szValue, "sata2"), taken ? 0 : -1);
    if (taken) {
        EXPECT_STREQ(szValue, "4");
    }
    EXPECT_EQ(BRENBlockInfoGet("unique", szValue, sizeof szValue, "sata3"), taken ? 0 : -1);
    if (taken) {
        EXPECT_STREQ(szValue, "KX1222");
    }
}

SANDBOX_TEST(BlockDevice, AllSourcesMissingIsLogged, [](Root &) {},
             [](const RunResult &r, Root &) {
                 const auto lines =
                     r.LogsMatching("^Failed to get pciepath from /sys/block/sata4/device/bren_block_info, "
                                    "snapshot /tmp/block/sata4 and remove ticket$");
                 ASSERT_EQ(lines.size(), 1u) << r.Describe();
                 EXPECT_EQ(lines[0].severity, LOG_ERR);
                 EXPECT_EQ(lines[0].message.rfind("bren_block_info_get.cpp:", 0), 0u) << lines[0].message;
                 // The two fallbacks are announced at debug priority.
                 const auto tries = r.LogsMatching("^Failed to get pciepath from .*, try (snapshot|remove ticket)$");
                 ASSERT_EQ(tries.size(), 2u) << r.Describe();
                 EXPECT_EQ(tries[0].severity, LOG_DEBUG);
                 // A name too long for a disk, and no name at all, end before any read.
                 EXPECT_TRUE(r.HasLog("Failed to get phyical disk of device averyveryverylongname")) << r.Describe();
                 EXPECT_TRUE(r.HasLog("Bad paramter")) << r.Describe();
             }) {
    char szValue[64];
    EXPECT_EQ(BRENBlockInfoGet("pciepath", szValue, sizeof szValue, "sata4"), -1);
    EXPECT_EQ(BRENBlockInfoGet("pciepath", szValue, sizeof szValue, "averyveryverylongname"), -1);
    EXPECT_EQ(BRENBlockInfoGet("pciepath", szValue, sizeof szValue, nullptr), -1);
}

SANDBOX_TEST(BlockDevice, MultipathResolvesToBottomDisks, MultipathDisks) {
    EXPECT_EQ(BRENDiskIsDM("dm-0"), 1);
    EXPECT_EQ(BRENDiskIsDM("/dev/dm-1"), 1);
    EXPECT_EQ(BRENDiskIsDM("sdb"), 0);
    EXPECT_EQ(BRENDiskIsDM(nullptr), 0);

    SzList *pList = nullptr;
    ASSERT_EQ(BRENDiskDMSlavesGet("dm-0", &pList), 0);
    std::vector<std::string> slaves = Items(pList);
    std::sort(slaves.begin(), slaves.end());
    EXPECT_EQ(slaves, (std::vector<std::string>{"sdb", "sdc"}));
    BLIBCSzListFree(pList);

    pList = nullptr;
    EXPECT_EQ(BRENDiskDMSlavesGet("dm-2", &pList), -1);
    BLIBCSzListFree(pList);

    pList = nullptr;
    ASSERT_EQ(BRENDiskPhysicalListGet("/dev/sdb", &pList), 0);
    EXPECT_EQ(Items(pList), (std::vector<std::string>{"sdb"}));
    BLIBCSzListFree(pList);

    char szName[16];
    ASSERT_EQ(BRENDiskPhysicalNameGet("/dev/dm-0", szName, sizeof szName), 0);
    const std::string first = szName;
    EXPECT_TRUE(first == "sdb" || first == "sdc") << first;
    ASSERT_EQ(BRENDiskPhysicalNameGet("sdc", szName, sizeof szName), 0);
    EXPECT_STREQ(szName, "sdc");
}

SANDBOX_TEST(BlockDevice, WithoutMultipathTheDeviceIsItsOwnDisk, [](Root &root) {
    MultipathDisks(root);
    root.File("/etc.defaults/breninfo.conf", "support_multipath=\"no\"\n");
    hwa::Disk(root, "dm-0", "pciepath=\"dm-own\"\n");
}) {
    char szName[16];
    ASSERT_EQ(BRENDiskPhysicalNameGet("dm-0", szName, sizeof szName), 0);
    EXPECT_STREQ(szName, "dm-0");
    char szValue[32];
    ASSERT_EQ(BRENBlockInfoGet("pciepath", szValue, sizeof szValue, "dm-0"), 0);
    EXPECT_STREQ(szValue, "dm-own");
}

SANDBOX_TEST(BlockDevice, EmptySlavesDirectoryFailsAfterTwentyTwoTries,
             [](Root &root) {
                 MultipathDisks(root);
                 root.Remove("/sys/block/dm-0/slaves/dm-1");
             },
             [](const RunResult &r, Root &) {
                 EXPECT_EQ(r.sleeps.size(), 21u) << r.Describe();
                 EXPECT_TRUE(r.HasLog("Failed to opendir /sys/block/dm-0/slaves/")) << r.Describe();
             }) {
    SzList *pList = nullptr;
    EXPECT_EQ(BRENDiskDMSlavesGet("dm-0", &pList), -1);
    BLIBCSzListFree(pList);
}
