// The temperature reader's order of sources, the disk-status overrides, the
// serial-mask repair and the SCT support probe, with stand-in tools.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "hw/disk.h"
#include "hw/nvme.h"
#include "hw/smartctl.h"
#include "../support/disk_seam.h"
#include "sandbox.h"

using namespace bren::sandbox;

namespace {

std::string IdentifyPage(const std::string &serial) {
    std::string page(4096, '\0');
    page.replace(4, serial.size(), serial);
    page.replace(64, 8, "1.0     ");
    return page;
}

std::string SmartLog(uint16_t kelvin) {
    std::string log(512, '\0');
    log[1] = static_cast<char>(kelvin & 0xff);
    log[2] = static_cast<char>(kelvin >> 8);
    return log;
}

// nvme0n1 and nvme1n1 answer their own identify pages; both report 318 K.
void NvmeDrives(Root &root, const char *szConf) {
    root.File("/etc.defaults/breninfo.conf", szConf);
    root.File("/fixtures/id0.bin", IdentifyPage("S4EVNX0N1234567890AB"));
    root.File("/fixtures/id1.bin", IdentifyPage("S4EVNX0N0000000000ZZ"));
    root.File("/fixtures/smart.bin", SmartLog(318));
    root.StandInScript("/usr/sbin/nvme",
                       "n=${3#/dev/nvme}; n=${n%n1}\n"
                       "case \"$1\" in --id-ctrl) cat /fixtures/id$n.bin;; smart-log) cat /fixtures/smart.bin;; esac\n");
    root.File("/tmp/.disk_status_debug",
              "[S4EVNX0N1234567890AB]\ntemp=250\nsmart_test=none\nadv_code=abc\nunc=12\nlife=x\n"
              "crit=99999999999\n[other]\nsmart_test=done\n");
}

void DebugPlatform(Root &root) {
    NvmeDrives(root, "supportnvme=\"yes\"\nsupport_disk_status_debug=\"yes\"\n");
}

void PlainPlatform(Root &root) {
    NvmeDrives(root, "supportnvme=\"yes\"\n");
}

}  // namespace

SANDBOX_TEST(DiskTemperature, OverridesBySerialNumber, DebugPlatform) {
    int32_t value = -7;
    ASSERT_EQ(BRENDiskStatusDebugTempGet("/dev/nvme0n1", &value), 1);
    EXPECT_EQ(value, 250);
    ASSERT_EQ(BRENDiskStatusDebugSmartTestGet("/dev/nvme0n1", &value), 1);
    EXPECT_EQ(value, 6);
    ASSERT_EQ(BRENDiskStatusDebugUncGet("/dev/nvme0n1", &value), 1);
    EXPECT_EQ(value, 12);
    char code[8];
    ASSERT_EQ(BRENDiskStatusDebugAdvCodeGet("/dev/nvme0n1", code, sizeof code), 1);
    EXPECT_STREQ(code, "abc");
    // Values that are not numbers in range are no override.
    value = -7;
    EXPECT_EQ(BRENDiskStatusDebugLifeGet("/dev/nvme0n1", &value), 0);
    EXPECT_EQ(BRENDiskStatusDebugCritGet("/dev/nvme0n1", &value), 0);
    EXPECT_EQ(BRENDiskStatusDebugPercUsedGet("/dev/nvme0n1", &value), 0);
    EXPECT_EQ(value, -7);
    // A drive without a section of its own.
    EXPECT_EQ(BRENDiskStatusDebugTempGet("/dev/nvme1n1", &value), 0);
    // The identify page cannot be read: a failure, not "no override".
    EXPECT_EQ(BRENDiskStatusDebugTempGet("/dev/nvme5n1", &value), -1);
    EXPECT_EQ(BRENDiskStatusDebugTempGet(nullptr, &value), -1);
    char buf[4];
    EXPECT_EQ(BRENDiskStatusDebugGet("/dev/nvme0n1", "temp", buf, 0), -1);
}

SANDBOX_TEST(DiskTemperature, UnknownSmartTestResultStoresZero, [](Root &root) {
    DebugPlatform(root);
    root.File("/tmp/.disk_status_debug", "[S4EVNX0N1234567890AB]\nsmart_test=done\n");
}) {
    int32_t value = -7;
    EXPECT_EQ(BRENDiskStatusDebugSmartTestGet("/dev/nvme0n1", &value), 0);
    EXPECT_EQ(value, 0);
}

SANDBOX_TEST(DiskTemperature, SmartInfoOverrideBecomesAttributeList, DebugPlatform) {
    using Entry = std::array<std::string, 4>;
    const std::string s32(32, 'A');
    const std::string s31(31, 'B');
    const struct {
        std::string value;
        std::vector<Entry> expected;
    } kCases[] = {
        {";;#1, Raw_Read, 100, 0;;#194,Temp,36, 40;", {{"1", "Raw_Read", "100", "0"}, {"194", "Temp", "36", "40"}}},
        {"", {}},
        {";;;", {}},
        // The bounded scan stops a long field at 31 characters: inside an
        // entry the following comma no longer matches, at its end it is cut.
        {"#5, " + s32 + ", 1, 2;#6, a, b, " + s31 + "B", {{"6", "a", "b", s31}}},
        // Entries without all four fields, or without the leading '#'.
        {"#7, only, three;9, a, b, c; #3, a, b, c;#8, , b, c;#4, a, b, c", {{"4", "a", "b", "c"}}},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.value);
        std::ofstream("/tmp/.disk_status_debug") << "[S4EVNX0N1234567890AB]\nsmart_info=" << c.value << "\n";
        // Not null, so an empty list must be stored, not left as it was.
        BRENSmartAttrList *pList = reinterpret_cast<BRENSmartAttrList *>(&pList);
        ASSERT_EQ(BRENDiskStatusDebugSmartInfoGet("/dev/nvme0n1", &pList), 1);
        std::vector<Entry> got;
        for (const BRENSmartAttrList *p = pList; p; p = p->pNext)
            got.push_back({p->rgszField[0], p->rgszField[1], p->rgszField[2], p->rgszField[3]});
        BRENSmartAttrListFree(pList);
        EXPECT_EQ(got, c.expected);
    }
    BRENSmartAttrList *pList = nullptr;
    EXPECT_EQ(BRENDiskStatusDebugSmartInfoGet("/dev/nvme1n1", &pList), 0);
    EXPECT_EQ(pList, nullptr);
    EXPECT_EQ(BRENDiskStatusDebugSmartInfoGet("/dev/nvme5n1", &pList), -1);
    EXPECT_EQ(BRENDiskStatusDebugSmartInfoGet(nullptr, &pList), -1);
    EXPECT_EQ(BRENDiskStatusDebugSmartInfoGet("/dev/nvme0n1", nullptr), -1);
}

SANDBOX_TEST(DiskTemperature, FirstSourceWinsAndHotReadingsAreZero, DebugPlatform) {
    // The override of 250 is out of range: reported as 0.
    EXPECT_EQ(BRENDiskTemperatureGet("/dev/nvme0n1"), 0);
    // No override: the SMART log, 318 K.
    EXPECT_EQ(BRENDiskTemperatureGet("/dev/nvme1n1"), 45);
    // An erasing drive is not asked.
    std::ofstream("/tmp/diskerasingpid") << "/dev/nvme1n1=\"" << getpid() << "\"\n";
    EXPECT_EQ(BRENDiskTemperatureGet("/dev/nvme1n1"), -1);
    EXPECT_EQ(BRENDiskTemperatureGet(nullptr), -1);
}

// The override file's name in /tmp can be planted by anyone: a FIFO there
// must not stall the temperature read, and a link is no override file.  Both
// are refused like a file that cannot be opened.
SANDBOX_TEST(DiskTemperature, OverrideFilePlantedInTmp, DebugPlatform) {
    ASSERT_EQ(rename("/tmp/.disk_status_debug", "/tmp/elsewhere"), 0);
    ::alarm(20);
    ASSERT_EQ(mkfifo("/tmp/.disk_status_debug", 0666), 0);
    int32_t value = -7;
    EXPECT_EQ(BRENDiskStatusDebugTempGet("/dev/nvme0n1", &value), -1);
    EXPECT_EQ(BRENDiskTemperatureGet("/dev/nvme0n1"), 45);
    ASSERT_EQ(unlink("/tmp/.disk_status_debug"), 0);
    ASSERT_EQ(symlink("/tmp/elsewhere", "/tmp/.disk_status_debug"), 0);
    EXPECT_EQ(BRENDiskStatusDebugTempGet("/dev/nvme0n1", &value), -1);
    EXPECT_EQ(BRENDiskTemperatureGet("/dev/nvme0n1"), 45);
    EXPECT_EQ(value, -7);
    ::alarm(0);
}

SANDBOX_TEST(DiskTemperature, OverridesOnlyOnDebugPlatforms, PlainPlatform) {
    int32_t value = -7;
    EXPECT_EQ(BRENDiskStatusDebugTempGet("/dev/nvme0n1", &value), 0);
    EXPECT_EQ(BRENDiskTemperatureGet("/dev/nvme0n1"), 45);
}

SANDBOX_TEST(DiskTemperature, SctComesBeforeTheProtocolAndASleepingDiskIsLeftAlone, [](Root &root) {
    root.File("/etc.defaults/breninfo.conf", "supportnvme=\"no\"\n");
    root.File("/sys/block/sata1/device/state", "running\n");
    root.File("/sys/block/sata2/device/state", "offline\n");
    root.File("/run/brenstorage/disks/sata1/sct_cmd_support", "1\n");
    root.File("/run/brenstorage/disks/sata2/sct_cmd_support", "1\n");
    root.StandInScript("/usr/bren/bin/sg_raw", "echo ' c0     00 00 00 00 00 00 00 00  25 00 00 00 00 00 00 00'\n");
}) {
    EXPECT_EQ(BRENDiskTemperatureGet("/dev/sata1"), 37);
    EXPECT_EQ(BRENDiskTemperatureGet("/dev/sata2"), -1);
    EXPECT_EQ(access("/standin-log/sg_raw.log", F_OK), 0);
    std::ifstream in("/standin-log/sg_raw.log");
    int calls = 0;
    for (std::string line; std::getline(in, line);) ++calls;
    EXPECT_EQ(calls, 1);  // the offline disk was never sent a command
}

namespace {

// sata1..sata4 are rotational; sata3 is a solid-state drive.  The maker's
// drives: sata2, sata3, sata4.  The storage tool writes the attribute only
// for sata2.
void MaskSerialDisks(Root &root) {
    root.File("/run/brenstorage/disks/sata1/mask_serial", "1\n");
    root.File("/run/brenstorage/disks/sata5/mask_serial", "0\n");
    for (const char *sz : {"sata2", "sata3", "sata4"}) {
        root.File(std::string("/run/brenstorage/disks/") + sz + "/vendor", "Brenmoor");
        root.File(std::string("/sys/block/") + sz + "/queue/rotational", "1\n");
    }
    root.File("/sys/block/sata3/queue/rotational", "0\n");
    root.StandInScript("/usr/bren/sbin/brenstorage",
                       "[ \"$1 $3\" = \"--reset-disk-attr serial-mask\" ] || exit 1\n"
                       // Run only while the caller holds the disk's lock.
                       "flock -n /run/brenstorage/disks/$2/.lock.mask_serial true && exit 1\n"
                       "[ \"$2\" = sata2 ] && echo 1 > /run/brenstorage/disks/$2/mask_serial\nexit 0\n");
}

}  // namespace

SANDBOX_TEST(DiskTemperature, SerialMaskIsRepairedForTheMakersRotationalDrives, MaskSerialDisks) {
    EXPECT_EQ(BRENDiskIsMaskSerial("/dev/sata1"), 1);
    EXPECT_EQ(BRENDiskIsMaskSerial("/dev/sata5"), 0);
    EXPECT_EQ(BRENDiskIsMaskSerial("/dev/sata2"), 1);  // written by the tool
    EXPECT_EQ(BRENDiskIsMaskSerial("/dev/sata4"), 0);  // the tool wrote nothing
    EXPECT_EQ(BRENDiskIsMaskSerial("/dev/sata3"), 0);  // an SSD is not repaired
    EXPECT_EQ(BRENDiskIsMaskSerial(nullptr), 0);
    std::ifstream in("/standin-log/brenstorage.log");
    int calls = 0;
    for (std::string line; std::getline(in, line);) ++calls;
    EXPECT_EQ(calls, 2);  // sata2 and sata4
    EXPECT_EQ(BRENDiskIsBren("/dev/sata2"), 1);
    EXPECT_EQ(BRENDiskIsBren(nullptr), -1);
}

SANDBOX_TEST(DiskTemperature, SctProbeReadsIdentifyWord206, [](Root &root) {
    root.File("/etc.defaults/breninfo.conf", "support_sct_cmd=\"yes\"\nsupportsas=\"no\"\n");
    root.StandInScript("/usr/bren/bin/sg_sat_identify",
                       "case \"$1\" in /dev/sata1) w=003d;; *) w=003c;; esac\n"
                       "echo ' c8     0000 0000 0000 0000 0000 0000 ffff 0000'\n"
                       "echo 'Response for IDENTIFY DEVICE ATA command:'\n"
                       "echo ' 00     0040 3fff c837 0010 0000 0000 003f 0000'\n"
                       "[ \"$1\" = /dev/sata3 ] && echo ' c6     0000 0000 0000 0000 0000 0000 0001 0000'\n"
                       "echo \" c8     0000 0000 0000 0000 0000 0000 $w 0000\"\n");
}) {
    EXPECT_EQ(BRENDiskSctCmdSupportProbe("/dev/sata1"), 1);
    EXPECT_EQ(BRENDiskSctCmdSupportProbe("/dev/sata2"), 0);
    EXPECT_EQ(BRENDiskSctCmdSupportProbe("/dev/sata3"), 0);  // offset 0xC6 is not past it
    EXPECT_EQ(BRENDiskSctCmdSupportProbe(nullptr), 0);
}

SANDBOX_TEST(DiskTemperature, SctProbeNeedsThePlatformKey, [](Root &root) {
    root.File("/etc.defaults/breninfo.conf", "support_sct_cmd=\"no\"\n");
    root.StandInScript("/usr/bren/bin/sg_sat_identify",
                       "echo 'Response for IDENTIFY DEVICE ATA command:'\n"
                       "echo ' c8     0000 0000 0000 0000 0000 0000 0001 0000'\n");
}) {
    EXPECT_EQ(BRENDiskSctCmdSupportProbe("/dev/sata1"), 0);
}

namespace {

using bren::test::AtaKey;
using bren::test::FakeDisk;

// Temperature log page: parameter 0 holds the current reading in its sixth
// byte (byte 9 of the page).
std::string TemperaturePage(uint8_t celsius) {
    std::string page("\x0D\x00\x00\x0C" "\x00\x00\x03\x02\x00", 9);
    page += static_cast<char>(celsius);
    page += std::string("\x00\x01\x03\x02\x00\x3C", 6);
    return page;
}

void RunningDisk(Root &root, const char *szConf) {
    root.File("/etc.defaults/breninfo.conf", szConf);
    root.File("/sys/block/sata1/device/state", "running\n");
    root.File("/dev/sata1", "");
}

}  // namespace

// Without SCT, the reading comes from the disk itself: the temperature log
// page of a SCSI disk, attribute 194 (or 190) of an ATA disk's SMART data.
SANDBOX_TEST(DiskTemperature, ReadFromTheDiskByItsProtocol, [](Root &root) {
    RunningDisk(root, "supportnvme=\"no\"\nbrenbios=\"kvmx64\"\n");
}) {
    FakeDisk sas;
    sas.ata = false;
    sas.logPages[0x0D] = TemperaturePage(38);
    bren::test::FakeDiskAdd("/dev/sata1", sas);
    EXPECT_EQ(BRENDiskTemperatureGet("/dev/sata1"), 38);
    // A disk without the page refuses the command.
    sas.logPages.clear();
    bren::test::FakeDiskAdd("/dev/sata1", sas);
    EXPECT_EQ(BRENDiskTemperatureGet("/dev/sata1"), -1);
}

// Readings at the edges: 201 or more from any source is 0; an SCT reading
// above 100 is no reading, so the disk's own page is asked (it says 38).
SANDBOX_TEST(DiskTemperature, ReadingsAtTheLimits, [](Root &root) {
    RunningDisk(root, "supportnvme=\"no\"\nbrenbios=\"kvmx64\"\n");
    root.StandInScript("/usr/bren/bin/sg_raw", "[ -f /fixtures/sct ] && cat /fixtures/sct\n");
    root.Directory("/fixtures");
    root.Directory("/run/brenstorage/disks/sata1");
})
{
    const std::string kFiller = "     00 00 00 00 00 00 00 00  ";
    const struct {
        const char *what;
        int page;
        std::string sct;
        int temperature;
    } kCases[] = {
        {"page at 200", 200, "", 200},
        {"page at 201", 201, "", 0},
        {"SCT at 100", 38, " c0" + kFiller + "64 00\n", 100},
        {"SCT at 101", 38, " c0" + kFiller + "65 00\n", 38},
        // Offset 184 is not past 184: its line is skipped.
        {"SCT line at 184", 38, " b8" + kFiller + "11 00\n c0" + kFiller + "25 00\n", 37},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        unlink("/fixtures/sct");
        unlink("/run/brenstorage/disks/sata1/sct_cmd_support");
        if (!c.sct.empty()) {
            std::ofstream("/fixtures/sct") << c.sct;
            std::ofstream("/run/brenstorage/disks/sata1/sct_cmd_support") << "1\n";
        }
        FakeDisk sas;
        sas.ata = false;
        sas.logPages[0x0D] = TemperaturePage(static_cast<uint8_t>(c.page));
        bren::test::FakeDiskAdd("/dev/sata1", sas);
        EXPECT_EQ(BRENDiskTemperatureGet("/dev/sata1"), c.temperature);
    }
}

SANDBOX_TEST(DiskTemperature, AtaDiskReadsItsSmartAttribute, [](Root &root) {
    RunningDisk(root, "supportnvme=\"no\"\n");
}) {
    FakeDisk ata;
    ata.ataAnswers[AtaKey(0xB0, 0xD0)] = {bren::test::SmartValuesSector({{9, 99, 1234}, {190, 60, 0x1E001F0029}})};
    bren::test::FakeDiskAdd("/dev/sata1", ata);
    EXPECT_EQ(BRENDiskTemperatureGet("/dev/sata1"), 41);
    ata.ataAnswers[AtaKey(0xB0, 0xD0)] = {bren::test::SmartValuesSector({{194, 64, 0x2D0014000024}, {190, 60, 41}})};
    bren::test::FakeDiskAdd("/dev/sata1", ata);
    EXPECT_EQ(BRENDiskTemperatureGet("/dev/sata1"), 36);
}
