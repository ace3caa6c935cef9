#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../../lib/hw/smartctl/smartctl_internal.h"
#include "../support/disk_seam.h"
#include "core/util.h"
#include "hw/nvme.h"
#include "hw/smartctl.h"
#include "model_fixture.h"
#include "sandbox.h"

using namespace bren::sandbox;

namespace {

using bren::smartctl::AtaIdentifyParse;

// An ATA string field as the drive stores it: bytes of each word swapped.
void AtaStringPut(unsigned char *p, const std::string &text, size_t size) {
    std::string padded = text;
    padded.resize(size, ' ');
    for (size_t i = 0; i < size; i += 2) {
        p[i] = static_cast<unsigned char>(padded[i + 1]);
        p[i + 1] = static_cast<unsigned char>(padded[i]);
    }
}

struct Identify {
    unsigned char sector[512] = {};
    Identify(const std::string &serial, const std::string &firm) {
        AtaStringPut(sector + 20, serial, 20);
        AtaStringPut(sector + 46, firm, 8);
    }
    void Sign(bool goodSum) {
        sector[510] = 0xA5;
        sector[511] = 0;
        sector[511] = static_cast<unsigned char>(-BRENSmartChecksumGet(sector) + (goodSum ? 0 : 1));
    }
};

TEST(SmartIdentify, DecodesSerialAndFirmwareAndChecksSignedSectors) {
    Identify id("  WD-AB 12 ", "82.00A8");
    char firm[32], serial[64];
    // Without the signature byte the sum is not checked.
    id.sector[100] = 0x17;
    ASSERT_EQ(AtaIdentifyParse(id.sector, firm, sizeof firm, serial, sizeof serial), 0);
    EXPECT_STREQ(serial, "WD-AB 12");
    EXPECT_STREQ(firm, "82.00A8");

    id.Sign(true);
    EXPECT_EQ(AtaIdentifyParse(id.sector, firm, sizeof firm, serial, sizeof serial), 0);
    id.Sign(false);
    EXPECT_EQ(AtaIdentifyParse(id.sector, firm, sizeof firm, serial, sizeof serial), -1);

    Identify blank("", "");
    ASSERT_EQ(AtaIdentifyParse(blank.sector, firm, sizeof firm, serial, sizeof serial), 0);
    EXPECT_STREQ(serial, "");
    EXPECT_STREQ(firm, "");
}

TEST(SmartIdentify, SerialFixupTrimsAndJoinsWithUnderscores) {
    char serial[32] = "  WD AB  12 X ";
    bren::smartctl::SerialFixup(serial, sizeof serial);
    EXPECT_STREQ(serial, "WD_AB__12_X");
}

TEST(SmartIdentify, ScsiSerialCutAtPageLengthAndRevisionOfFourBytes) {
    unsigned char page[512] = {};
    page[1] = 0x80;
    page[3] = 6;
    std::memcpy(page + 4, "ZA12B3EXTRA", 11);
    char serial[64];
    bren::smartctl::ScsiSerialParse(page, serial, sizeof serial);
    EXPECT_STREQ(serial, "ZA12B3");

    unsigned char inq[512] = {};
    std::memcpy(inq + 8, "VENDOR  PRODUCT         ", 24);
    std::memcpy(inq + 32, "SN04rest", 8);
    char firm[32];
    bren::smartctl::ScsiFirmParse(inq, firm, sizeof firm);
    EXPECT_STREQ(firm, "SN04");
}

TEST(SmartAttr, TemperaturesUseTheFirstRawByteOthersAll48Bits) {
    struct Case {
        unsigned char id;
        unsigned char raw[6];
        long long value;
        const char *text;
    };
    const Case cases[] = {
        {194, {0x28, 0x00, 0x14, 0x00, 0x3C, 0x00}, 40, "40"},
        {190, {0x21, 0x11, 0x22, 0x33, 0x44, 0x55}, 33, "33"},
        {9, {0x28, 0x00, 0x14, 0x00, 0x00, 0x00}, 0x140028, "1310760"},
        {5, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFFFFFFLL, "281474976710655"},
    };
    for (const Case &c : cases) {
        unsigned char attr[12] = {c.id, 0x32, 0x00, 100, 100};
        std::memcpy(attr + 5, c.raw, 6);
        char text[32];
        EXPECT_EQ(BRENSmartAttrRawValueParse(text, attr), c.value) << int(c.id);
        EXPECT_STREQ(text, c.text) << int(c.id);
    }
    unsigned char attr[12] = {};
    char text[32];
    EXPECT_EQ(BRENSmartAttrRawValueParse(nullptr, attr), -1);
    EXPECT_EQ(BRENSmartAttrRawValueParse(text, nullptr), -1);
}

TEST(SmartChecksum, EightBitSumWraps) {
    unsigned char sector[512] = {};
    for (int i = 0; i < 512; ++i) sector[i] = static_cast<unsigned char>(i);
    EXPECT_EQ(BRENSmartChecksumGet(sector), static_cast<unsigned char>(512 * 511 / 2));
}

TEST(SmartInterfaces, EncodingsAndFailuresOnANonDevice) {
    bren::smartctl::AtaCmd cmd;
    ASSERT_TRUE(bren::smartctl::AtaCmdFor(BREN_SMART_CMD_READ_THRESHOLDS, &cmd));
    uint8_t cdb[16];
    bren::smartctl::SatCdbBuild(cmd, cdb);
    EXPECT_EQ(cdb[0], 0x85);
    EXPECT_EQ(cdb[4], 0xD1);
    EXPECT_EQ(cdb[10], 0x4F);
    EXPECT_EQ(cdb[12], 0xC2);
    EXPECT_EQ(cdb[14], 0xB0);
    EXPECT_FALSE(bren::smartctl::AtaCmdFor(99, &cmd));

    // A character device that knows none of the drive ioctls.
    bren::UniqueFd fd(open("/dev/null", O_RDONLY));
    ASSERT_TRUE(fd);
    char buf[512];
    EXPECT_EQ(BRENAtaCommandInterface(fd.get(), BREN_SMART_CMD_IDENTIFY, buf), -1);
    EXPECT_EQ(BRENSatCommandInterface(fd.get(), BREN_SMART_CMD_IDENTIFY, buf), -1);
    EXPECT_EQ(BRENSatCommandInterface(fd.get(), 42, buf), -1);
    EXPECT_EQ(BRENMarvellCommandInterface(fd.get(), BREN_SMART_CMD_IDENTIFY, buf), -1);
    EXPECT_EQ(BRENScsiCommandInterface(fd.get(), BREN_SCSI_CMD_INQUIRY, buf), -1);
    EXPECT_EQ(BRENScsiCommandInterface(fd.get(), 23, buf), -1);
    EXPECT_EQ(BRENScsiCommandInterface(fd.get(), 25, buf), -1);
}

TEST(SmartFirmSerial, BuffersTooSmallOrMissing) {
    char firm[32], serial[32];
    EXPECT_EQ(DoSmartFirmAndSerialRead("/dev/sata1", firm, 8, serial, sizeof serial, 0), -1);
    EXPECT_EQ(DoSmartFirmAndSerialRead("/dev/sata1", firm, sizeof firm, serial, 20, 0), -1);
    EXPECT_EQ(BRENSmartFirmAndSerialRead(nullptr, firm, sizeof firm, serial, sizeof serial), -1);
    EXPECT_EQ(BRENSmartFirmAndSerialReadEx("/dev/sata1", nullptr, sizeof firm, serial, sizeof serial, 1), -1);
    unsigned char data[512];
    EXPECT_EQ(BRENSmartDataRead(nullptr, data, nullptr), -1);
    EXPECT_EQ(BRENSmartDataRead("/dev/sata1", nullptr, nullptr), -1);
}

void ChassisDisk(Root &root, const char *breninfo) {
    root.File("/etc.defaults/breninfo.conf", breninfo);
    root.File("/var/run/model.dtb", hwa::FixtureModel());
    hwa::Disk(root, "sata1", "pciepath=\"0000:00:12.0\"\nata_port_no=\"1\"\n");
    // The device node the fake disk of the ioctl seam answers for.
    root.File("/dev/sata1", "");
}

SANDBOX_TEST(SmartInterfaceGet, ChassisDiskUsesAta, [](Root &root) { ChassisDisk(root, "supportnvme=\"no\"\n"); }) {
    EXPECT_EQ(BRENSmartCommandInterfaceGet("/dev/sata1"), &BRENAtaCommandInterface);
    // A disk whose container is unknown falls back to ATA as well.
    EXPECT_EQ(BRENSmartCommandInterfaceGet("/dev/nothing"), &BRENAtaCommandInterface);
}

SANDBOX_TEST(SmartInterfaceGet, VirtualDiskUsesScsi, [](Root &root) {
    ChassisDisk(root, "supportnvme=\"no\"\nbrenbios=\"kvmx64\"\n");
}) {
    EXPECT_EQ(BRENSmartCommandInterfaceGet("/dev/sata1"), &BRENScsiCommandInterface);
}

// Only the NVMe tool knows the drive: no device node exists to open.
SANDBOX_TEST(SmartFirmSerial, NvmeDriveReadThroughTheNvmeTool, [](Root &root) {
    root.File("/etc.defaults/breninfo.conf", "supportnvme=\"yes\"\n");
    std::string page(4096, '\0');
    page.replace(4, 20, " S4EV NX0N12        ");
    page.replace(64, 8, "2B2QEXM7");
    root.File("/fixtures/id.bin", page);
    root.StandInScript("/usr/sbin/nvme", "[ \"$1 $2\" = \"--id-ctrl --raw-binary\" ] && cat /fixtures/id.bin\n");
}) {
    char firm[32], serial[32];
    ASSERT_EQ(BRENSmartFirmAndSerialRead("/dev/nvme0n1", firm, sizeof firm, serial, sizeof serial), 0);
    EXPECT_STREQ(firm, "2B2QEXM7");
    EXPECT_STREQ(serial, "S4EV_NX0N12");
}

using bren::test::AtaAnswer;
using bren::test::AtaKey;
using bren::test::FakeDisk;
using bren::test::IdentifySector;

constexpr uint8_t kIdentify = 0xEC;
constexpr uint8_t kIdentifyPacket = 0xA1;

struct IdentityCase {
    const char *name;
    FakeDisk disk;
    int ret;
    const char *firm;
    const char *serial;
};

// Reads the identity of each case's disk at szDevice through the public reader.
void ExpectIdentities(const char *szDevice, const std::vector<IdentityCase> &cases) {
    for (const IdentityCase &c : cases) {
        SCOPED_TRACE(c.name);
        bren::test::FakeDiskAdd(szDevice, c.disk);
        char firm[32] = "untouched", serial[32] = "untouched";
        const int ret = BRENSmartFirmAndSerialReadEx(szDevice, firm, sizeof firm, serial, sizeof serial, 1);
        EXPECT_EQ(ret, c.ret);
        if (ret != 0 || c.ret != 0) continue;
        EXPECT_STREQ(firm, c.firm);
        EXPECT_STREQ(serial, c.serial);
    }
}

FakeDisk AtaDisk(std::map<uint16_t, AtaAnswer> answers) {
    FakeDisk disk;
    disk.ataAnswers = std::move(answers);
    return disk;
}

// A bay disk is asked through the kernel's drive-command ioctl, which moves
// only as many sectors as the request names.
SANDBOX_TEST(SmartFirmSerial, BayDiskIdentityThroughTheDriveIoctl, [](Root &root) {
    ChassisDisk(root, "supportnvme=\"no\"\n");
}) {
    ASSERT_EQ(BRENSmartCommandInterfaceGet("/dev/sata1"), &BRENAtaCommandInterface);
    ExpectIdentities("/dev/sata1",
                     {
                         {"identify", AtaDisk({{AtaKey(kIdentify), {IdentifySector(" WD-AB 12", "82.00A8")}}}), 0,
                          "82.00A8", "WD-AB_12"},
                         {"packet device", AtaDisk({{AtaKey(kIdentifyPacket), {IdentifySector("PK77", "1.02")}}}),
                          0, "1.02", "PK77"},
                         {"neither", AtaDisk({}), -1, "", ""},
                     });
    // The smallest buffers taken hold the longest strings: 8 and 20 characters.
    bren::test::FakeDiskAdd("/dev/sata1",
                            AtaDisk({{AtaKey(kIdentify), {IdentifySector("WD-WCC4E1234567890AB", "82.00A82")}}}));
    char firm[9], serial[21];
    ASSERT_EQ(BRENSmartFirmAndSerialReadEx("/dev/sata1", firm, sizeof firm, serial, sizeof serial, 1), 0);
    EXPECT_STREQ(firm, "82.00A82");
    EXPECT_STREQ(serial, "WD-WCC4E1234567890AB");
    // A byte less is refused though the disk answers.
    EXPECT_EQ(BRENSmartFirmAndSerialReadEx("/dev/sata1", firm, 8, serial, sizeof serial, 1), -1);
    EXPECT_EQ(BRENSmartFirmAndSerialReadEx("/dev/sata1", firm, sizeof firm, serial, 20, 1), -1);
}

// Behind a translator the drive's registers come back in the sense data; the
// drive's STATUS, not its ERROR register, tells whether the command worked.
SANDBOX_TEST(SmartFirmSerial, TranslatedDiskJudgedByTheDriveStatus, [](Root &root) {
    root.File("/etc.defaults/breninfo.conf", "supportnvme=\"no\"\n");
    root.File("/dev/usb1", "");
}) {
    ASSERT_EQ(BRENSmartCommandInterfaceGet("/dev/usb1"), &BRENSatCommandInterface);
    const std::string id = IdentifySector("ZC10", "SN03");
    const std::string packet = IdentifySector("PK77", "1.02");
    auto bridge = [](std::map<uint16_t, AtaAnswer> answers, void (*tune)(FakeDisk &)) {
        FakeDisk disk = AtaDisk(std::move(answers));
        tune(disk);
        return disk;
    };
    auto plain = [](FakeDisk &) {};
    auto fixed = [](FakeDisk &d) { d.fixedSense = true; };
    auto reportsAll = [](FakeDisk &d) { d.checkOnSuccess = true; };
    // A bridge that reports every command as RECOVERED ERROR, failed or not.
    auto lenient = [](FakeDisk &d) {
        d.checkOnSuccess = true;
        d.errorKey = 0x01;
    };
    const uint16_t kId = AtaKey(kIdentify), kPacket = AtaKey(kIdentifyPacket);
    ExpectIdentities(
        "/dev/usb1",
        {
            {"good status", bridge({{kId, {id}}}, plain), 0, "SN03", "ZC10"},
            {"identify aborted, packet answered", bridge({{kPacket, {packet}}}, plain), 0, "1.02", "PK77"},
            {"both aborted", bridge({}, plain), -1, "", ""},
            {"both aborted, fixed sense", bridge({}, fixed), -1, "", ""},
            {"fixed sense, packet answered", bridge({{kPacket, {packet}}}, fixed), 0, "1.02", "PK77"},
            {"registers reported on success", bridge({{kId, {id}}}, reportsAll), 0, "SN03", "ZC10"},
            {"no sense key on success", bridge({{kId, {id}}}, [](FakeDisk &d) {
                 d.checkOnSuccess = true;
                 d.successKey = 0x00;
             }), 0, "SN03", "ZC10"},
            {"ERR under a recovered key", bridge({{kId, {id, 0x51, 0x04}}}, lenient), -1, "", ""},
            {"DF under a recovered key", bridge({{kId, {id, 0x70, 0x00}}}, lenient), -1, "", ""},
            {"ERR under a recovered key, packet answered", bridge({{kId, {id, 0x51, 0x04}}, {kPacket, {packet}}}, lenient),
             0, "1.02", "PK77"},
            {"other sense key", bridge({{kId, {id}}}, [](FakeDisk &d) {
                 d.checkOnSuccess = true;
                 d.successKey = 0x0B;
             }), -1, "", ""},
            {"sense cut before STATUS", bridge({{kId, {id}}}, [](FakeDisk &d) {
                 d.checkOnSuccess = true;
                 d.senseLimit = 21;
             }), -1, "", ""},
        });
}

// A virtual disk is asked with SCSI INQUIRY: the unit serial page and the
// product revision of the standard data.
SANDBOX_TEST(SmartFirmSerial, VirtualDiskIdentityFromInquiry, [](Root &root) {
    ChassisDisk(root, "supportnvme=\"no\"\nbrenbios=\"kvmx64\"\n");
}) {
    FakeDisk disk;
    disk.ata = false;
    disk.inquiry = std::string(8, '\0') + "QEMU    QEMU HARDDISK   2.5+";
    disk.vpdPages[0x80] = std::string("\0\x80\0\x0a", 4) + "drive-scsi0";
    ExpectIdentities("/dev/sata1", {{"inquiry", disk, 0, "2.5+", "drive-scsi"}});
    disk.vpdPages.clear();
    ExpectIdentities("/dev/sata1", {{"no serial page", disk, -1, "", ""}});
}

// SMART data and thresholds as the bay disk's drive ioctl and the bridge's
// pass-through deliver them.
SANDBOX_TEST(SmartData, ValuesAndThresholdsOnBayAndBridgedDisks, [](Root &root) {
    ChassisDisk(root, "supportnvme=\"no\"\n");
    root.File("/dev/usb1", "");
}) {
    const std::string values = bren::test::SmartValuesSector({{194, 100, 0x3C0014000028}, {5, 200, 3}});
    const std::string thresholds = bren::test::SmartThresholdsSector({{194, 0}, {5, 140}});
    for (const char *szDevice : {"/dev/sata1", "/dev/usb1"}) {
        SCOPED_TRACE(szDevice);
        FakeDisk disk = AtaDisk({{AtaKey(0xB0, 0xD0), {values}}, {AtaKey(0xB0, 0xD1), {thresholds}}});
        bren::test::FakeDiskAdd(szDevice, disk);
        unsigned char data[512] = {}, thresh[512] = {};
        ASSERT_EQ(BRENSmartDataRead(szDevice, data, thresh), 0);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(data), 512), values);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(thresh), 512), thresholds);
        // Thresholds are read only when asked for.
        disk.ataAnswers.erase(AtaKey(0xB0, 0xD1));
        bren::test::FakeDiskAdd(szDevice, disk);
        EXPECT_EQ(BRENSmartDataRead(szDevice, data, nullptr), 0);
        EXPECT_EQ(BRENSmartDataRead(szDevice, data, thresh), -1);
        bren::test::FakeDiskAdd(szDevice, AtaDisk({}));
        EXPECT_EQ(BRENSmartDataRead(szDevice, data, nullptr), -1);
    }
}

}  // namespace
