// Disk model, vendor, attribute caches, partition numbers, SCT support,
// drivers and the adapter-card support list, on fixture /sys, /run and /tmp
// files inside a sandbox root.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "core/error.h"
#include "hw/disk.h"
#include "sandbox.h"

using namespace bren::sandbox;

TEST(DiskChecks, PortTypeToContainer) {
    // Port types 4, 8 and 9 share container 4. A type without a container fails and must leave the
    // output alone, which is why those rows expect the starting value 77.
    const struct {
        int port;
        int result;
        int32_t container;
    } cases[] = {{1, 0, 1}, {2, 0, 8}, {3, 0, 2}, {4, 0, 4}, {8, 0, 4}, {9, 0, 4}, {7, 0, 0x20}, {11, 0, 0x80},
                 {0, -1, 77}, {5, -1, 77}, {6, -1, 77}, {10, -1, 77}, {12, -1, 77}};
    for (const auto &c : cases) {
        int32_t container = 77;
        EXPECT_EQ(BRENDiskPortToContainer(c.port, &container), c.result) << c.port;
        EXPECT_EQ(container, c.container) << c.port;
    }
}

TEST(DiskChecks, PartitionNumberRemoved) {
    // A partition suffix is a "p" with digits after a disk number: "/dev/sata1p3" loses it,
    // whereas "/dev/sda3" and "/dev/sdp" are returned unchanged. The buffer must hold the whole
    // input path, not just the result: "/dev/sata1p3" has 12 characters, so 13 bytes succeed and
    // 12 fail, although "/dev/sata1" would fit.
    const struct {
        const char *path;
        int size;
        int result;
        const char *disk;
    } cases[] = {
        {"/dev/sata1p3", 128, 0, "/dev/sata1"},     {"/dev/nvme0n1p2", 128, 0, "/dev/nvme0n1"},
        {"/dev/sda3", 128, 0, "/dev/sda3"},         {"/dev/sata1", 128, 0, "/dev/sata1"},
        {"/dev/sdp", 128, 0, "/dev/sdp"},           {"/dev/sata1p3", 13, 0, "/dev/sata1"},
        {"/dev/sata1p3", 12, -1, nullptr},          {"/dev/sata1p3", 0, -1, nullptr},
    };
    for (const auto &c : cases) {
        char buf[128] = "";
        EXPECT_EQ(BRENDiskPartitionNumRemove(c.path, buf, c.size), c.result) << c.path << " " << c.size;
        // A null disk marks a failing row; what the buffer holds then is not checked.
        if (c.disk) {
            EXPECT_STREQ(buf, c.disk) << c.path;
        }
    }
}

TEST(DiskChecks, PartitionNumberRead) {
    // The result is the partition number, 0 for a whole disk and -1 for an error. Here the size is
    // measured against the name without its suffix: "sp3" fits in 2 bytes because just "s" is
    // stored. A path ending in "p" without digits fails but still hands back the disk name.
    const struct {
        const char *path;
        int size;
        int result;
        const char *name;
    } cases[] = {
        {"/dev/sata1p3", 32, 3, "/dev/sata1"}, {"/dev/sata1", 32, 0, "/dev/sata1"}, {"sata3p5", 32, 5, "sata3"},
        {"/dev/sata1p", 32, -1, "/dev/sata1"}, {"", 32, -1, ""},                     {"p3", 32, -1, ""},
        {"/dev/sata1", 1, -1, ""},             {"sp3", 2, 3, "s"},                   {"s", 2, 0, "s"},
    };
    for (const auto &c : cases) {
        // Filled with junk so that a failing call which left the buffer untouched would be
        // noticed; the rows expect a terminated string even on error.
        char buf[32] = "junk";
        EXPECT_EQ(BRENDiskPartitionNumGet(c.path, buf, c.size), c.result) << c.path;
        EXPECT_STREQ(buf, c.name) << c.path;
    }
    char buf[4];
    // Clears the error first, so the code read below comes from the null path.
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(BRENDiskPartitionNumGet(nullptr, buf, sizeof buf), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
}

// The answer is the order this host stores a word in, whichever it is.
TEST(DiskChecks, HostByteOrderIsTheOneObserved) {
    // Four different bytes, so the one at the lowest address tells the order: 0x01 on a big-endian
    // host, 0x04 on a little-endian one.
    const uint32_t word = 0x01020304;
    unsigned char first;
    std::memcpy(&first, &word, 1);
    // A host with some other order has no right answer in a yes-or-no function, so the test stops
    // here.
    ASSERT_TRUE(first == 0x01 || first == 0x04);
    EXPECT_EQ(BRENHostIsBigEndian(), first == 0x01 ? 1 : 0);
}

SANDBOX_TEST(DiskChecks, ModelIsTrimmedAndVendorFollowsTheModel, [](Root &root) {
    // Blanks on both sides and a second line: the model is the first line, trimmed.
    root.File("/sys/block/sata1/device/model", "  ST4000VN008-2DR166  \nsecond line\n");
    root.File("/sys/block/sata1/device/vendor", "ATA     \n");
    root.File("/sys/block/sata2/device/model", "HUS726T4TALA6L4\n");
    root.File("/sys/block/sata2/device/vendor", "ATA     \n");
    root.File("/sys/block/sata3/device/model", "   \n");
    root.File("/sys/block/sata3/device/vendor", "HGST    \n");
    root.File("/sys/block/sata4/device/model", "wdc wd40efrx\n");
    root.File("/sys/block/sata4/device/vendor", "ATA\n");
    root.File("/sys/block/sata5/device/vendor", "ATA\n");
    // The model would give Seagate, but the vendor line of this disk is "ATX", so the answer shows
    // whether the model was consulted.
    root.File("/sys/block/sata6/device/model", "ST4000VN008-2DR166\n");
    root.File("/sys/block/sata6/device/vendor", "ATX     \n");
    root.File("/run/brenstorage/disks/sata3/vendor", "Cached");
}) {
    char buf[128];
    ASSERT_EQ(BRENDiskGetModel("/dev/sata1", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "ST4000VN008-2DR166");
    // A blank model is still a success.
    ASSERT_EQ(BRENDiskGetModel("/dev/sata3", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    // This disk has no files at all, unlike sata3, whose model file exists but is blank.
    EXPECT_EQ(BRENDiskGetModel("/dev/sata9", buf, sizeof buf), -1);
    EXPECT_EQ(BRENDiskGetModel("/dev/sata1", buf, 0), -1);

    // The cached vendor is taken first, then the sysfs line. When that line is "ATA", with or
    // without padding, the maker is looked up from the model, and if that finds nothing the line
    // is returned with its blanks kept.
    const struct {
        const char *disk;
        const char *vendor;
    } cases[] = {
        {"/dev/sata1", "Seagate"},          // ATA line, the model names the maker
        {"sata1", "Seagate"},               // a bare name reads the same files
        {"/dev/sata2", "ATA     "},         // no row matches: the line as read
        {"/dev/sata3", "Cached"},           // the attribute cache wins
        {"/dev/sata4", "Western Digital"},  // without regard to case
        {"/dev/sata5", "ATA"},              // no model: the line stays
        {"/dev/sata6", "ATX     "},         // not "ATA": the model is not asked
    };
    for (const auto &c : cases) {
        char vendor[64];
        ASSERT_EQ(BRENDiskVendorGet(c.disk, vendor, sizeof vendor), 0) << c.disk;
        EXPECT_STREQ(vendor, c.vendor) << c.disk;
    }
    char vendor[64];
    EXPECT_EQ(BRENDiskVendorGet("/dev/sata9", vendor, sizeof vendor), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0700);
    EXPECT_EQ(BRENDiskVendorGet(nullptr, vendor, sizeof vendor), -1);
}

SANDBOX_TEST(DiskChecks, AttributeCacheReaders, [](Root &root) {
    root.File("/run/brenstorage/disks/sata1/model", "WD40EFRX\nrest\n");
    root.File("/run/brenstorage/disks/sata1/mask_serial", "1\n");
    root.File("/run/brenstorage/disks/sata1/size", "4000787030016\n");
    root.File("/run/brenstorage/disks/sata1/temperature", "38\n");
    root.File("/run/brenstorage/disks/sata1/bad", "x\n");
    root.Directory("/run/brenstorage/disks/sata1/dir");
    root.File("/run/brenstorage/disks/sata1/sct_cmd_support", "1\n");
    root.File("/run/brenstorage/disks/sata2/sct_cmd_support", "zero\n");
}) {
    char buf[64];
    ASSERT_EQ(BRENDiskGetModelFromCache("/dev/sata1", buf, sizeof buf), 0);
    // This reader returns the first line with its newline; BRENDiskGetAttrStrFromCache below
    // returns the whole file.
    EXPECT_STREQ(buf, "WD40EFRX\n");
    ASSERT_EQ(BRENDiskGetModelFromCache("sata1", buf, sizeof buf), 0);
    EXPECT_EQ(BRENDiskGetModelFromCache("/dev/sata2", buf, sizeof buf), -1);

    ASSERT_EQ(BRENDiskGetAttrStrFromCache("/dev/sata1", BREN_DISK_ATTR_MODEL, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "WD40EFRX\nrest\n");
    // Five bytes hold four characters and the terminator; a short buffer cuts the value and is not
    // an error.
    ASSERT_EQ(BRENDiskGetAttrStrFromCache("/dev/sata1", BREN_DISK_ATTR_MODEL, buf, 5), 0);
    EXPECT_STREQ(buf, "WD40");
    // An attribute with no cache file gives 1, which callers must keep apart from the -1 of a bad
    // argument.
    EXPECT_EQ(BRENDiskGetAttrStrFromCache("/dev/sata1", BREN_DISK_ATTR_SERIAL, buf, sizeof buf), 1);
    EXPECT_EQ(BRENDiskGetAttrStrFromCache("/dev/sata1", 4, buf, sizeof buf), -1);
    // The full device path is required here, while BRENDiskGetModelFromCache above also takes the
    // bare name.
    EXPECT_EQ(BRENDiskGetAttrStrFromCache("sata1", BREN_DISK_ATTR_MODEL, buf, sizeof buf), -1);

    int32_t value = 0;
    ASSERT_EQ(BRENDiskCacheIntGet("/dev/sata1", "mask_serial", &value), 0);
    EXPECT_EQ(value, 1);
    int64_t big = 0;
    // 4000787030016 does not fit in 32 bits, which is why sizes have a 64-bit reader.
    ASSERT_EQ(BRENDiskCacheLongLongGet("/dev/sata1", "size", &big), 0);
    EXPECT_EQ(big, 4000787030016LL);
    EXPECT_EQ(BRENDiskCacheIntGet("/dev/sata1", "bad", &value), -1);
    // A file that exists but holds no number has its own error code, different from the one for a
    // missing file.
    EXPECT_EQ(BLIBCErrGet(), 0x0A00);
    EXPECT_EQ(BRENDiskCacheIntGet("/dev/sata1", "missing", &value), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0700);
    // A directory in place of the file reports the same code as a missing file.
    EXPECT_EQ(BRENDiskCacheIntGet("/dev/sata1", "dir", &value), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0700);
    EXPECT_EQ(BRENDiskCacheIntGet("/dev/sata1", nullptr, &value), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    ASSERT_EQ(BRENDiskCacheStringGet("/dev/sata1", "model", buf, 4), 0);
    EXPECT_STREQ(buf, "WD4");

    EXPECT_EQ(BRENDiskTemperatureCacheGet("sata1"), 38);
    EXPECT_EQ(BRENDiskTemperatureCacheGet("sata2"), -1);
    EXPECT_EQ(BRENDiskTemperatureCacheGet(nullptr), -1);

    EXPECT_EQ(BRENDiskSctCmdSupport("/dev/sata1"), 1);
    // An unreadable value and a missing file both answer "not supported"; the error code is what
    // tells them apart.
    EXPECT_EQ(BRENDiskSctCmdSupport("/dev/sata2"), 0);
    EXPECT_EQ(BLIBCErrGet(), 0x0A00);
    EXPECT_EQ(BRENDiskSctCmdSupport("/dev/sata3"), 0);
    EXPECT_EQ(BLIBCErrGet(), 0x0900);
}

SANDBOX_TEST(DiskChecks, RotationAndProtocol, [](Root &root) {
    root.File("/sys/block/sata1/queue/rotational", "0\n");
    root.File("/sys/block/sata2/queue/rotational", "1\n");
    root.File("/sys/block/sata3/queue/rotational", "");
    root.File("/etc.defaults/breninfo.conf", "supportnvme=\"yes\"\nsupportsas=\"no\"\n");
}) {
    EXPECT_EQ(BRENDiskIsSSD("/dev/sata1"), 1);
    EXPECT_EQ(BRENDiskIsSSD("/dev/sata2"), 0);
    // The file is there but empty, and that counts as an SSD; a missing file, as for sata4, is an
    // error.
    EXPECT_EQ(BRENDiskIsSSD("/dev/sata3"), 1);
    EXPECT_EQ(BRENDiskIsSSD("/dev/sata4"), -1);
    // sata1 has a valid file, so this fails because the /dev/ prefix is missing.
    EXPECT_EQ(BRENDiskIsSSD("sata1"), -1);
    EXPECT_EQ(BRENDiskScsiProtocolGet("/dev/nvme0n1"), BREN_DISK_PROTOCOL_NVME);
    EXPECT_EQ(BRENDiskScsiProtocolGet("/dev/sata1"), BREN_DISK_PROTOCOL_ATA);
    EXPECT_EQ(BRENDiskIsSataDisk("/dev/sata1"), 1);
    EXPECT_EQ(BRENDiskIsSataDisk("/dev/nvme0n1"), 0);
}

SANDBOX_TEST(DiskChecks, VirtualPlatformSpeaksSas, [](Root &root) {
    root.File("/etc.defaults/breninfo.conf", "brenbios=\"kvmx64\"\nsupportnvme=\"yes\"\n");
}) {
    // The platform named in brenbios outranks both the nvme device name and supportnvme, so even
    // this node is reported as SAS. The SATA check follows the same answer.
    EXPECT_EQ(BRENDiskScsiProtocolGet("/dev/nvme0n1"), BREN_DISK_PROTOCOL_SAS);
    EXPECT_EQ(BRENDiskIsSataDisk("/dev/sata1"), 0);
}

SANDBOX_TEST(DiskChecks, SecureEraseNeedsALiveEraser, [](Root &) {}) {
    // The marker maps a disk to the process erasing it. The test's own pid is certain to be alive,
    // and 999999 is expected not to be. Zero needs its own row: kill with pid 0 addresses the
    // caller's process group and would succeed, making a stale entry look alive.
    std::ofstream("/tmp/diskerasingpid") << "/dev/sata1=\"" << getpid() << "\"\n/dev/sata2=\"999999\"\n/dev/sata3=\"0\"\n";
    EXPECT_EQ(BRENDiskIsSecureErasing("/dev/sata1"), 1);
    EXPECT_EQ(BRENDiskIsSecureErasing("/dev/sata2"), 0);
    EXPECT_EQ(BRENDiskIsSecureErasing("/dev/sata3"), 0);
    EXPECT_EQ(BRENDiskIsSecureErasing("/dev/sata4"), 0);
    EXPECT_EQ(BRENDiskIsSecureErasing(nullptr), 0);
}

// Anyone may plant the marker's name in /tmp: a FIFO must not stall the test
// (and every disk record with it), and a link is not taken for the marker.
SANDBOX_TEST(DiskChecks, SecureEraseMarkerPlantedInTmp, [](Root &) {}) {
    // A valid entry with a live pid: if the link below were followed the answer would be 1, so the
    // 0 shows it was refused.
    std::ofstream("/tmp/elsewhere") << "/dev/sata1=\"" << getpid() << "\"\n";
    ::alarm(20);
    // Opening a FIFO for reading normally blocks until a writer comes. None does here, so a
    // blocking open would end with the alarm killing the test process.
    ASSERT_EQ(mkfifo("/tmp/diskerasingpid", 0666), 0);
    EXPECT_EQ(BRENDiskIsSecureErasing("/dev/sata1"), 0);
    // The name must be free again, as symlink fails on an existing path.
    ASSERT_EQ(unlink("/tmp/diskerasingpid"), 0);
    ASSERT_EQ(symlink("/tmp/elsewhere", "/tmp/diskerasingpid"), 0);
    EXPECT_EQ(BRENDiskIsSecureErasing("/dev/sata1"), 0);
    ::alarm(0);
}

SANDBOX_TEST(DiskChecks, SataDriverOfTheScsiHost, [](Root &root) {
    root.Directory("/sys/block/sda/device");
    root.File("/sys/block/scsi_host/host0/proc_name", "ahci\n");
    // A second host beside the ahci one. The answer for sda has to come from looking at both, not
    // from whichever is listed first.
    root.File("/sys/block/scsi_host/host1/proc_name", "mvSata\n");
    root.Directory("/sys/other/sdb/device");
    // The hosts are looked for beside the directory the link leads to. Were they taken from beside
    // the link, sdb would find mvSata and BRENDiskIsMvSocDriver would answer 1.
    root.Symlink("/sys/block/sdb", "../other/sdb");
    root.File("/sys/other/scsi_host/host3/proc_name", "mv14xx\n");
}) {
    EXPECT_EQ(BRENDiskIsMvSocDriver("/dev/sda"), 1);
    EXPECT_EQ(BRENDiskIsMv1475Driver("/dev/sda"), 0);
    EXPECT_EQ(BRENDiskIsMvSocDriver("sdb"), 0);
    EXPECT_EQ(BRENDiskIsMv1475Driver("sdb"), 1);
    // There is no such disk, which is an error and not a plain "no".
    EXPECT_EQ(BRENDiskIsMvSocDriver("/dev/sdc"), -1);
    EXPECT_EQ(BRENDiskIsMvSocDriver(nullptr), -1);
}

SANDBOX_TEST(DiskChecks, SctTemperatureFromTheStatusDump, [](Root &root) {
    // These disks claim SCT support, so their results depend on the dump; sata3 denies it and must
    // fail without one.
    for (const char *sz : {"sata1", "sata2", "sata4", "sata5", "sata6", "sata7"})
        root.File(std::string("/run/brenstorage/disks/") + sz + "/sct_cmd_support", "1\n");
    root.File("/run/brenstorage/disks/sata3/sct_cmd_support", "0\n");
    // Offset 0xc0 line: its ninth byte is offset 200 of the SCT status.
    root.StandInScript("/usr/bren/bin/sg_raw",
                       "case \"$3\" in /dev/sata1) t=2a;; /dev/sata4) t=ffffffd6;; /dev/sata5) t=-2a;;\n"
                       "  /dev/sata6) t=999999999999;; /dev/sata7) t=10000002a;; *) t=65;; esac\n"
                       "[ \"$1 $2 $4 ${12} ${18} ${19}\" = \"-r 512 85 e0 2f 00\" ] || exit 1\n"
                       "echo ' 00     01 00 03 00 00 00 00 00  00 00 00 00 00 00 00 00'\n"
                       "echo ' b0     00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00'\n"
                       "echo \" c0     00 00 00 00 00 00 00 00  $t 00 00 00 00 00 00 00\"\n"
                       "echo ' d0     ff ff ff ff ff ff ff ff  ff ff ff ff ff ff ff ff'\n");
}) {
    // The byte is printed in hex: 2a is 42 and 65 is 101. The odd values would pass for
    // temperatures if the number were narrowed before the range check: ffffffd6 is -42 as a signed
    // 32-bit value, and 10000002a keeps 2a in its low 32 bits.
    const struct {
        const char *path;
        int temperature;
    } cases[] = {
        {"/dev/sata1", 42},
        {"/dev/sata2", -1},  // 101 is above the range
        {"/dev/sata3", -1},  // no SCT support
        // A byte that is no byte is above the range too, not a temperature
        // below zero.
        {"/dev/sata4", -1},
        {"/dev/sata5", -1},
        {"/dev/sata6", -1},
        {"/dev/sata7", -1},  // not 42 from its low bits
        {nullptr, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BRENDiskSctTemperatureGet(c.path), c.temperature) << (c.path ? c.path : "(null)");
}

namespace {

void AdapterCardFixture(Root &root) {
    // This name is the key looked up in each section of the list below.
    root.File("/proc/sys/kernel/bren_hw_version", "RS4021xs+\n");
    root.File("/usr/bren/etc.defaults/adapter_cards.conf",
              "[M2D20_sup_nvme]\nRS4021xs+=yes\nDS1621+=yes\n"
              "[M2D20_sup_sata]\nDS1621+=yes\n"
              "[E10M20-T1_sup_nvme]\nRS4021xs+=YES\n");
}

}  // namespace

SANDBOX_TEST(DiskChecks, AdapterCardSupportOfThisMachine, AdapterCardFixture) {
    // Three answers are possible: 1 when the section lists this machine, 0 when the section exists
    // without it, and -1 when there is no such section. "YES" in capitals counts as well.
    EXPECT_EQ(BRENExternalAdapterCardConf("M2D20", "sup_nvme"), 1);
    EXPECT_EQ(BRENExternalAdapterCardConf("M2D20", "sup_sata"), 0);
    EXPECT_EQ(BRENExternalAdapterCardConf("E10M20-T1", "sup_nvme"), 1);
    EXPECT_EQ(BRENExternalAdapterCardConf("E10M20-T1", "sup_sata"), -1);
    EXPECT_EQ(BRENExternalAdapterCardConf(nullptr, "sup_sata"), -1);
    // The first query wrote this file: one line per card and feature for this machine, with "no"
    // spelled out for a section that does not list it.
    std::ifstream in("/run/adapter_cards.conf");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("M2D20_sup_sata=no\n"), std::string::npos) << all;
    // Built once a boot: a later change of the defaults is not seen.
    std::ofstream("/usr/bren/etc.defaults/adapter_cards.conf") << "[M2D20_sup_sata]\nRS4021xs+=yes\n";
    // The new defaults would say yes; the 0 comes from the file in /run.
    EXPECT_EQ(BRENExternalAdapterCardConf("M2D20", "sup_sata"), 0);
}

SANDBOX_TEST(DiskChecks, AdapterCardSupportWithoutDefaults, [](Root &root) {
    root.File("/proc/sys/kernel/bren_hw_version", "RS4021xs+\n");
}) {
    EXPECT_EQ(BRENExternalAdapterCardConf("M2D20", "sup_nvme"), -1);
    // A failed build must leave nothing behind, since a file in /run would go on answering later
    // queries.
    EXPECT_NE(access("/run/adapter_cards.conf", F_OK), 0);
}

// dm-0 stands on sdb and sdc; sdb is offline, sdc runs.
SANDBOX_TEST(DiskChecks, RunningWhenAnyPhysicalMemberRuns, [](Root &root) {
    root.File("/etc.defaults/breninfo.conf", "support_multipath=\"yes\"\nsupportnvme=\"yes\"\n");
    // The major numbers link the dev files to their drivers: 253 marks dm-0 as a device-mapper
    // node, whose slaves have to be asked, and 8 marks the sd disks.
    root.File("/proc/devices", "Block devices:\n  8 sd\n253 device-mapper\n");
    root.File("/sys/block/dm-0/dev", "253:0\n");
    root.Directory("/sys/block/dm-0/slaves/sdb");
    root.Directory("/sys/block/dm-0/slaves/sdc");
    root.File("/sys/block/sdb/dev", "8:16\n");
    root.File("/sys/block/sdc/dev", "8:32\n");
    root.File("/sys/block/sdb/device/state", "offline\n");
    root.File("/sys/block/sdc/device/state", "running\n");
    root.File("/sys/block/sdd/dev", "8:48\n");
    root.File("/sys/block/sdd/device/state", "blocked\n");
}) {
    // One running member is enough; the offline sdb does not pull the answer down.
    EXPECT_EQ(BRENDiskIsRunning("/dev/dm-0"), 1);
    EXPECT_EQ(BRENDiskIsRunning("/dev/sdc"), 1);
    EXPECT_EQ(BRENDiskIsRunning("/dev/sdb"), 0);
    // "blocked" is neither offline nor running, and it counts as not running.
    EXPECT_EQ(BRENDiskIsRunning("/dev/sdd"), 0);
    // A disk without a state file is reported as not running, with no separate error value.
    EXPECT_EQ(BRENDiskIsRunning("/dev/sde"), 0);
    EXPECT_EQ(BRENDiskIsRunning("/dev/nvme0n1"), 1);  // never asked
    EXPECT_EQ(BRENDiskIsRunning(nullptr), 0);
}

SANDBOX_TEST(DiskChecks, BiosDeviceOpensReadWrite, [](Root &root) { root.File("/dev/brenbios", ""); }) {
    const int fd = BRENBiosOpen();
    ASSERT_GE(fd, 0);
    // F_GETFL returns other status flags as well, so the access mode has to be masked out before
    // comparing.
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_ACCMODE, O_RDWR);
    close(fd);
}

SANDBOX_TEST(DiskChecks, NoBiosDevice, [](Root &) {}) {
    // With no device node the open fails and -1 is handed to the caller, so there is nothing to
    // close.
    EXPECT_EQ(BRENBiosOpen(), -1);
}
