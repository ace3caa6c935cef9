// NVMe identity, vendor and temperature read from the raw pages of a
// stand-in nvme tool, and the name helpers.
#include <gtest/gtest.h>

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

}  // namespace

SANDBOX_TEST(Nvme, IdentityFieldsAreCopiedUntrimmed, [](Root &root) {
    NvmeFixture(root, IdentifyPage(0x144d, 0x144d), SmartLog(0x013E));
})
{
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

SANDBOX_TEST(Nvme, VendorFromTheVendorFile, [](Root &root) {
    NvmeFixture(root, IdentifyPage(0x144d, 0x144d), SmartLog(0x013E));
})
{
    char vendor[32];
    ASSERT_EQ(BRENNVMeDiskVendorGet("nvme0n1", vendor, sizeof vendor), 0);
    EXPECT_STREQ(vendor, "Samsung");
}

SANDBOX_TEST(Nvme, UnknownVendorIdClearsTheBuffer, [](Root &root) {
    NvmeFixture(root, IdentifyPage(0x1234, 0), SmartLog(0x013E));
})
{
    char vendor[32] = "junk";
    EXPECT_EQ(BRENNVMeDiskVendorGet("nvme0n1", vendor, sizeof vendor), -1);
    EXPECT_STREQ(vendor, "");
}

SANDBOX_TEST(Nvme, MakersOwnDriveIsNamedWithoutTheFile, [](Root &root) {
    NvmeFixture(root, IdentifyPage(0x1987, 0xb4e5), SmartLog(0x013E));
    root.Remove("/usr/bren/etc.defaults/pci_vendor_ids.conf");
})
{
    char vendor[32];
    ASSERT_EQ(BRENNVMeDiskVendorGet("nvme0n1", vendor, sizeof vendor), 0);
    EXPECT_STREQ(vendor, "Brenmoor");
}

SANDBOX_TEST(Nvme, TemperatureFromTheSmartLog, [](Root &root) {
    NvmeFixture(root, IdentifyPage(0x144d, 0), SmartLog(0x013E));
})
{
    EXPECT_EQ(BRENNVMeTemperatureGet("nvme0n1"), 45);
    EXPECT_EQ(BRENNVMeTemperatureGet("nvme1n1"), -1);
    EXPECT_EQ(BRENNVMeTemperatureGet(nullptr), -1);
}

SANDBOX_TEST(Nvme, ShortSmartLogIsAFailure, [](Root &root) {
    NvmeFixture(root, IdentifyPage(0x144d, 0), SmartLog(0x013E, 100));
})
{
    EXPECT_EQ(BRENNVMeTemperatureGet("nvme0n1"), -1);
}

SANDBOX_TEST(Nvme, NvmeOnlyWhereThePlatformSupportsIt, [](Root &root) {
    root.File("/etc.defaults/breninfo.conf", "supportnvme=\"no\"\n");
})
{
    EXPECT_EQ(BRENNVMeCheckSupportNVMeSSD("/dev/nvme0n1"), 0);
}

SANDBOX_TEST(Nvme, NvmeNamesOnASupportingPlatform, [](Root &root) {
    root.File("/etc.defaults/breninfo.conf", "supportnvme=\"yes\"\n");
})
{
    EXPECT_EQ(BRENNVMeCheckSupportNVMeSSD("/dev/nvme0n1"), 1);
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
