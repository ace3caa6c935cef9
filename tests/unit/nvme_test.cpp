// NVMe identity, vendor and temperature read from the raw pages of a
// stand-in nvme tool, and the name helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/error.h"
#include "hw/nvme.h"
#include "sandbox.h"

using namespace bren::sandbox;

namespace {

void Put(std::string *page, size_t offset, const std::string &bytes) {
    page->replace(offset, bytes.size(), bytes);
}

std::string IdentifyPage(uint16_t vendor, uint16_t subsysVendor) {
    std::string page(4096, '\0');
    Put(&page, 0, std::string{static_cast<char>(vendor & 0xff), static_cast<char>(vendor >> 8)});
    Put(&page, 2, std::string{static_cast<char>(subsysVendor & 0xff), static_cast<char>(subsysVendor >> 8)});
    Put(&page, 4, "S4EVNX0N123456      ");
    Put(&page, 24, "Brand 970 EVO Plus 1TB                  ");
    Put(&page, 64, "2B2     ");
    Put(&page, 72, "XXXX");  // the byte after the firmware field is not part of it
    return page;
}

// The tool answers only the exact argument vector the library must pass.
void NvmeFixture(Root &root, const std::string &idPage, const std::string &smartLog) {
    root.File("/etc.defaults/breninfo.conf", "supportnvme=\"yes\"\n");
    root.File("/fixtures/id.bin", idPage);
    root.File("/fixtures/smart.bin", smartLog);
    root.File("/usr/bren/etc.defaults/pci_vendor_ids.conf", "0x144d=\"Samsung\"\n0x1987=\"Phison\"\n");
    root.StandInScript("/usr/sbin/nvme",
                       "[ \"$2 $3\" = \"--raw-binary /dev/nvme0n1\" ] || exit 1\n"
                       "case \"$1\" in --id-ctrl) cat /fixtures/id.bin;; smart-log) cat /fixtures/smart.bin;; esac\n");
}

std::string SmartLog(uint16_t kelvin, size_t size = 512) {
    std::string log(size, '\0');
    log[1] = static_cast<char>(kelvin & 0xff);
    log[2] = static_cast<char>(kelvin >> 8);
    return log;
}

// A table's row reaches the inner half by its name in the environment.
const char kRowVariable[] = "NVME_TEST_ROW";

template <typename Row, size_t N>
const Row *RowOfThisRun(const Row (&table)[N]) {
    const char *szName = std::getenv(kRowVariable);
    for (const Row &row : table)
        if (szName && std::strcmp(row.szName, szName) == 0) return &row;
    return nullptr;
}

}  // namespace

SANDBOX_TEST(Nvme, IdentityFieldsAreCopiedUntrimmed, [](Root &root) {
    NvmeFixture(root, IdentifyPage(0x144d, 0x144d), SmartLog(0x013E));
}) {
    char firm[64], serial[64], model[64];
    ASSERT_EQ(BRENNVMeFirmAndSerialRead("nvme0n1", firm, sizeof firm, serial, sizeof serial), 0);
    EXPECT_STREQ(firm, "2B2     ");
    EXPECT_STREQ(serial, "S4EVNX0N123456      ");
    ASSERT_EQ(BRENNVMeDiskModelGet("/dev/nvme0n1", model, sizeof model), 0);
    EXPECT_STREQ(model, "Brand 970 EVO Plus 1TB                  ");
    // Cut to the caller's buffer.
    char small[4];
    ASSERT_EQ(BRENNVMeDiskModelGet("/dev/nvme0n1", small, sizeof small), 0);
    EXPECT_STREQ(small, "Bra");
    EXPECT_EQ(BRENNVMeDiskModelGet("/dev/nvme0n1", model, 0), -1);
    EXPECT_EQ(BRENNVMeFirmAndSerialRead(nullptr, firm, sizeof firm, serial, sizeof serial), -1);
    // Another device: the tool fails, nothing is read.
    std::strcpy(model, "untouched");
    EXPECT_EQ(BRENNVMeDiskModelGet("/dev/nvme1n1", model, sizeof model), -1);
    EXPECT_STREQ(model, "untouched");
}

const struct VendorRow {
    const char *szName;
    uint16_t vendor, subsysVendor;
    bool vendorFile;  // the PCI vendor file is there
    int result;
    const char *szVendor;  // the buffer afterwards
} kVendors[] = {
    {"vendor from the vendor file", 0x144d, 0x144d, true, 0, "Samsung"},
    {"unknown vendor id clears the buffer", 0x1234, 0, true, -1, ""},
    {"maker's own drive is named without the file", 0x1987, 0xb4e5, false, 0, "Brenmoor"},
};

SANDBOX_TEST(Nvme, VendorOfTheDrive,
             Cases(
                 kVendors,
                 [](Root &root, RunOptions &options, const VendorRow &row) {
                     NvmeFixture(root, IdentifyPage(row.vendor, row.subsysVendor), SmartLog(0x013E));
                     if (!row.vendorFile) root.Remove("/usr/bren/etc.defaults/pci_vendor_ids.conf");
                     options.env[kRowVariable] = row.szName;
                 })) {
    const VendorRow *row = RowOfThisRun(kVendors);
    ASSERT_NE(row, nullptr);
    char vendor[32] = "junk";
    ASSERT_EQ(BRENNVMeDiskVendorGet("nvme0n1", vendor, sizeof vendor), row->result);
    EXPECT_STREQ(vendor, row->szVendor);
}

const struct TemperatureRow {
    const char *szName;
    size_t cbSmartLog;
    int temperature;  // of the fixture's drive
} kTemperatures[] = {
    {"temperature from the smart log", BREN_NVME_SMART_LOG_SIZE, 45},
    {"short smart log is a failure", 100, -1},
};

SANDBOX_TEST(Nvme, TemperatureFromTheSmartLog,
             Cases(
                 kTemperatures,
                 [](Root &root, RunOptions &options, const TemperatureRow &row) {
                     NvmeFixture(root, IdentifyPage(0x144d, 0), SmartLog(0x013E, row.cbSmartLog));
                     options.env[kRowVariable] = row.szName;
                 })) {
    const TemperatureRow *row = RowOfThisRun(kTemperatures);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(BRENNVMeTemperatureGet("nvme0n1"), row->temperature);
    EXPECT_EQ(BRENNVMeTemperatureGet("nvme1n1"), -1);
    EXPECT_EQ(BRENNVMeTemperatureGet(nullptr), -1);
}

const struct SupportRow {
    const char *szName;
    const char *szConf;  // the platform's breninfo.conf
    int nvme;            // the answer for an NVMe device
} kSupport[] = {
    {"nvme only where the platform supports it", "supportnvme=\"no\"\n", 0},
    {"nvme names on a supporting platform", "supportnvme=\"yes\"\n", 1},
};

SANDBOX_TEST(Nvme, NvmeNamesOnlyWhereThePlatformSupportsIt,
             Cases(
                 kSupport,
                 [](Root &root, RunOptions &options, const SupportRow &row) {
                     root.File("/etc.defaults/breninfo.conf", row.szConf);
                     options.env[kRowVariable] = row.szName;
                 })) {
    const SupportRow *row = RowOfThisRun(kSupport);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(BRENNVMeCheckSupportNVMeSSD("/dev/nvme0n1"), row->nvme);
    EXPECT_EQ(BRENNVMeCheckSupportNVMeSSD("/dev/sata1"), 0);
    EXPECT_EQ(BRENNVMeCheckSupportNVMeSSD(nullptr), 0);
}

TEST(Nvme, DeviceNameWithoutPartition) {
    struct Case {
        const char *path;
        int size;
        int result;
        const char *name;
    } cases[] = {
        {"/dev/nvme0n1p2", 64, 0, "nvme0n1"}, {"nvme0n1", 64, 0, "nvme0n1"}, {"/dev/nvme0n1", 64, 0, "nvme0n1"},
        {"/dev/nvme0n1p2", 15, 0, "nvme0n1"}, {"/dev/nvme0n1p2", 14, -1, nullptr}, {"/dev/p1", 64, -1, nullptr},
    };
    for (const Case &c : cases) {
        char buf[64] = "";
        EXPECT_EQ(BRENNVMeDevNameGet(c.path, buf, c.size), c.result) << c.path << " " << c.size;
        if (c.name) {
            EXPECT_STREQ(buf, c.name) << c.path;
        }
    }
    char buf[8];
    EXPECT_EQ(BRENNVMeDevNameGet(nullptr, buf, sizeof buf), -1);
}

TEST(Nvme, DevicePrefix) {
    char buf[16];
    ASSERT_EQ(BRENNVMeDevPrefixAdd("nvme0n1", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "/dev/nvme0n1");
    ASSERT_EQ(BRENNVMeDevPrefixAdd("/dev/nvme0n1", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "/dev/nvme0n1");
    // A cut path would name another device.
    EXPECT_EQ(BRENNVMeDevPrefixAdd("nvme0n1", buf, 12), -1);
    EXPECT_EQ(BRENNVMeDevPrefixAdd(nullptr, buf, sizeof buf), -1);
    EXPECT_EQ(BRENNVMeDevPrefixAdd("nvme0n1", buf, 0), -1);
}
