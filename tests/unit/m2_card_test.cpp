#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "hw/m2_card.h"
#include "sandbox.h"

using namespace bren::sandbox;

namespace {

const std::string kCard0 = "/sys/devices/pci0000:00/0000:00:01.0/0000:01:00.0";
const std::string kCard1 = "/sys/devices/pci0000:00/0000:00:02.0/0000:02:00.0";
const std::string kCard2 = "/sys/devices/pci0000:00/0000:00:03.0/0000:03:00.0";
const std::string kCard3 = "/sys/devices/pci0000:00/0000:00:04.0/0000:04:00.0";

std::string Config(uint32_t word) {
    std::string bytes(0x424, '\0');
    std::memcpy(&bytes[0x420], &word, sizeof word);
    return bytes;
}

void Switch(Root &root, const std::string &dir, const char *vendor, const char *device, const char *subVendor,
            const char *subDevice, uint32_t word) {
    root.File(dir + "/vendor", std::string(vendor) + "\n");
    root.File(dir + "/device", std::string(device) + "\n");
    root.File(dir + "/subsystem_vendor", std::string(subVendor) + "\n");
    root.File(dir + "/subsystem_device", std::string(subDevice) + "\n");
    root.File(dir + "/config", Config(word));
}

// A block device `depth` components below its card's switch.
void BlockBelow(Root &root, const std::string &name, const std::string &sw, int depth) {
    std::string dir = sw;
    for (int i = 1; i < depth; ++i) dir += "/c" + std::to_string(i);
    dir += "/" + name;
    root.Directory(dir);
    root.Symlink("/sys/block/" + name, dir);
}

void Cards(Root &root) {
    // Bits 7 to 10 of the word at 0x420 choose between cards 0 and 1; the
    // other bits are noise.
    Switch(root, kCard0, "0x111d", "0x806e", "0x0000", "0x0000", 0xF87Fu);
    Switch(root, kCard1, "0x111d", "0x806e", "0x0000", "0x0000", 0xF8FFu);
    Switch(root, kCard2, "0x1b21", "0x2824", BREN_PCI_VENDOR_ID, "0x2002", 0);
    Switch(root, kCard3, "0x1b21", "0x2824", BREN_PCI_VENDOR_ID, "0x3001", 0);
    BlockBelow(root, "sata1", kCard0, 8);
    BlockBelow(root, "nvme1n1", kCard0, 5);
    BlockBelow(root, "sata2", kCard1, 8);
    BlockBelow(root, "sata3", kCard2, 8);
    BlockBelow(root, "nvme3n1", kCard3, 5);
    BlockBelow(root, "sata4", kCard3, 8);
    BlockBelow(root, "sata5", "/sys/devices/pci0000:00/0000:00:17.0", 4);
    root.Directory(kCard2 + "/n1/eth2");
    root.Symlink("/sys/class/net/eth2/device", kCard2 + "/n1/eth2");
}

}  // namespace

SANDBOX_TEST(M2Card, CardOfDevice, Cards) {
    struct Case {
        const char *device;
        int card;
    } cases[] = {
        {"sata1", 0},
        {"/dev/sata1p2", 0},
        {"nvme1n1p1", 0},
        {"sata2", 1},
        {"sata3", 2},
        {"eth2", 2},
        {"nvme3n1", 3},
        // Card 3 carries no SATA socket: its SATA disks count as on-board.
        {"sata4", 4},
        {"sata5", 4},
        {"sata9", 4},
        {"sdb", 5},
        {nullptr, 5},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BRENM2AdapterCardGet(c.device), c.card) << (c.device ? c.device : "(null)");
    }
    EXPECT_EQ(BRENM2AdapterCardGetByPciPath(kCard1.c_str()), 1);
    EXPECT_EQ(BRENM2AdapterCardGetByPciPath(kCard2.c_str()), 2);
    EXPECT_EQ(BRENM2AdapterCardGetByPciPath("/sys/devices/pci0000:00"), 4);
    EXPECT_EQ(BRENM2AdapterCardGetByPciPath(nullptr), 5);
}

SANDBOX_TEST(M2Card, ModelNames, [](Root &) {},
             [](const RunResult &r, Root &) {
                 EXPECT_TRUE(r.HasLog("Bad Parameter m2cModelID: 5")) << r.Describe();
                 EXPECT_FALSE(r.HasLogContaining("Fail to get real path")) << r.Describe();
             }) {
    const char *names[] = {"KVC-210", "KVC-220", "KVX-3T", "KVC-230", "ON-BOARD"};
    for (int id = 0; id < 5; ++id) {
        ASSERT_NE(BRENM2AdapterCardModelGet(id), nullptr) << id;
        EXPECT_STREQ(BRENM2AdapterCardModelGet(id), names[id]) << id;
    }
    EXPECT_EQ(BRENM2AdapterCardModelGet(5), nullptr);
    EXPECT_EQ(BRENM2AdapterCardModelGet(-1), nullptr);
    // A name of none of the four kinds is answered without looking at sysfs.
    EXPECT_EQ(BRENM2AdapterCardGet("/dev/md0"), 5);
}
