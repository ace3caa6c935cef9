#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "hw/disk.h"
#include "hw/sata.h"
#include "model_fixture.h"
#include "sandbox.h"

using namespace bren::sandbox;

namespace {

const std::string kCardSwitch = "/sys/devices/pci0000:00/0000:00:01.0/0000:02:00.0";
const std::string kOnBoard = "/sys/devices/pci0000:00/0000:00:01.0/0000:05:00.0";
const char kM2Path[] = "0000:00:01.0/0000:02:00.0/0000:03:00.0";

// A disk below a PCI device, with its block information.
void DiskBelow(Root &root, const std::string &name, const std::string &pciDir, const std::string &info) {
    std::string dir = pciDir;
    for (int i = 1; i < 8; ++i) dir += "/c" + std::to_string(i);
    dir += "/" + name;
    root.File(dir + "/device/bren_block_info", info);
    root.Symlink("/sys/block/" + name, dir);
}

void SataModel(Root &root) {
    root.File("/var/run/model.dtb", hwa::FixtureModel());
    hwa::Disk(root, "sata1", "pciepath=\"0000:00:12.0\"\nata_port_no=\"3\"\n");
    hwa::Disk(root, "sata2", "pciepath=\"0000:00:12.0\"\nata_port_no=\"2\"\n");
    hwa::Disk(root, "sata3", "pciepath=\"0000:00:13.0\"\nphy=\"2\"\n");
    hwa::Disk(root, "sata4",
              "pciepath=\"0000:00:14.0\"\nata_port_no=\"1\"\nis_bren_pmp=\"1\"\nEMID=\"0\"\npmp_link=\"4\"\n"
              "unique=\"Gannet\"\n");
    hwa::Disk(root, "sata5",
              "pciepath=\"0000:00:14.0\"\nata_port_no=\"1\"\nis_bren_pmp=\"1\"\nEMID=\"0\"\npmp_link=\"9\"\n"
              "unique=\"Gannet\"\n");
    hwa::Disk(root, "sata6", "pciepath=\"0000:00:14.0\"\nata_port_no=\"1\"\nis_bren_pmp=\"1\"\n");
    hwa::Disk(root, "sata7", "pciepath=\"0000:00:17.0\"\nata_port_no=\"5\"\n");
    hwa::Disk(root, "sata10", "pciepath=\"0000:00:15.0\"\nata_port_no=\"2\"\n");
    // sata8 sits in socket 2 of a KVC-210 card; sata9 below a PCIe slot but
    // on no known card.
    root.File(kCardSwitch + "/vendor", "0x111d\n");
    root.File(kCardSwitch + "/device", "0x806e\n");
    std::string config(0x424, '\0');
    root.File(kCardSwitch + "/config", config);
    root.File(kOnBoard + "/vendor", "0x8086\n");
    root.File(kOnBoard + "/device", "0x0001\n");
    const std::string m2Info = "pciepath=\"" + std::string(kM2Path) + "\"\nata_port_no=\"2\"\n";
    DiskBelow(root, "sata8", kCardSwitch, m2Info);
    DiskBelow(root, "sata9", kOnBoard, m2Info);
}

}  // namespace

SANDBOX_TEST(SataSlot, ModelSlotList, SataModel) {
    SATA_SPEC slotList{};
    ASSERT_EQ(BRENSataModelSpecGet(&slotList), 0);
    struct Want {
        int32_t num;
        const char *root;
        int32_t ataPort;
        const char *mvRoot;
        int32_t phy;
        int32_t kind;
    } want[] = {
        {1, "0000:00:12.0", 1, "", 0, 1}, {2, "0000:00:12.0", 3, "", 0, 1}, {3, "", 0, "0000:00:13.0", 2, 1},
        {4, "", 7, "", 0, 1},             {1, "0000:00:14.0", 1, "", 0, 2}, {2, "0000:00:15.0", 2, "", 0, 2},
        {1, "0000:00:17.0", 5, "", 0, 4},
    };
    EXPECT_EQ(slotList.count, 7);
    const SATA_SLOT *p = slotList.pHead;
    for (const Want &w : want) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->slotNum, w.num);
        EXPECT_STREQ(p->szPcieRoot, w.root);
        EXPECT_EQ(p->ataPort, w.ataPort);
        EXPECT_STREQ(p->szMv14xxRoot, w.mvRoot);
        EXPECT_EQ(p->phy, w.phy);
        EXPECT_EQ(p->kind, w.kind);
        p = p->pNext;
    }
    EXPECT_EQ(p, nullptr);

    SATA_SLOT probe{};
    std::strcpy(probe.szPcieRoot, "0000:00:12.0");
    probe.ataPort = 3;
    EXPECT_EQ(BRENSataSlotListFind(slotList.pHead, &probe), 0);
    probe.ataPort = 4;
    EXPECT_EQ(BRENSataSlotListFind(slotList.pHead, &probe), -1);
    EXPECT_EQ(BRENSataSlotListFind(nullptr, &probe), -1);
    BRENSataSlotListFree(slotList.pHead);
    EXPECT_EQ(BRENSataModelSpecGet(nullptr), -1);

    SATA_SLOT *pPort = nullptr;
    ASSERT_EQ(BRENSataExternalPortSlotListGet(&pPort, 2), 0);
    ASSERT_NE(pPort, nullptr);
    EXPECT_STREQ(pPort->szPcieRoot, "0000:00:15.0");
    EXPECT_EQ(pPort->ataPort, 2);
    EXPECT_EQ(pPort->kind, 0);
    EXPECT_EQ(pPort->slotNum, 0);
    EXPECT_EQ(pPort->pNext, nullptr);
    BRENSataSlotListFree(pPort);
    pPort = nullptr;
    EXPECT_EQ(BRENSataExternalPortSlotListGet(&pPort, 3), -1);
    EXPECT_EQ(pPort, nullptr);
}

SANDBOX_TEST(SataSlot, SlotOfDevice, SataModel) {
    struct Case {
        const char *device;
        int index;  // -1: no slot
        int kind;
    } cases[] = {
        // Same controller as bay 1, but ATA port 3 is bay 2.
        {"sata1", 1, 1},
        {"/dev/sata1p5", 1, 1},
        {"sata2", -1, 0},
        // Behind the mv14xx controller only the PHY number counts.
        {"sata3", 2, 1},
        // Behind the maker's port multiplier: bay 5 of the Gannet.
        {"sata4", 4, 3},
        // No bay of the unit matches: the connector itself.
        {"sata5", 0, 2},
        // The flag without the unit's model: the refinement fails.
        {"sata6", -1, 0},
        {"sata7", 0, 4},
        {"sata10", 1, 2},
        {"sata8", 1, 5},
        {"sata9", -1, 0},
        {"sdb", -1, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BRENSataDevIndexGet(c.device), c.index) << c.device;
        EXPECT_EQ(BRENSataDevPortCheck(c.device), c.kind) << c.device;
    }

    SATA_SLOT slot{};
    ASSERT_EQ(BRENSataSlotInfoGet("sata8", &slot), 0);
    EXPECT_EQ(slot.slotNum, 2);
    EXPECT_EQ(slot.kind, BREN_SATA_SLOT_M2);
    EXPECT_EQ(slot.ataPort, 2);
    EXPECT_EQ(std::string(slot.szPcieRoot), std::string(kM2Path).substr(0, 31));
    EXPECT_EQ(slot.pNext, nullptr);

    EXPECT_EQ(BRENSataDevIsM2Card("sata8"), 1);
    EXPECT_EQ(BRENSataDevIsM2Card("sata1"), 0);
    EXPECT_EQ(BRENSataDevIsM2Card(nullptr), 0);
    int32_t pcieSlot = -5;
    int32_t socket = -5;
    ASSERT_EQ(BRENM2SataDevLocGet("sata8", &pcieSlot, &socket), 0);
    EXPECT_EQ(pcieSlot, 1);
    EXPECT_EQ(socket, 2);
    pcieSlot = -5;
    ASSERT_EQ(BRENM2SataDevLocGet("sata1", &pcieSlot, &socket), 0);
    EXPECT_EQ(pcieSlot, -5);
    EXPECT_EQ(socket, 2);
    EXPECT_EQ(BRENM2SataDevLocGet("sata9", &pcieSlot, &socket), -1);

    char szUnique[32];
    ASSERT_EQ(BRENSataDevUniqueGet("sata4", szUnique, sizeof szUnique), 0);
    EXPECT_STREQ(szUnique, "Gannet");
    EXPECT_EQ(BRENSataDevUniqueGet("sata1", szUnique, sizeof szUnique), -1);
}

// The disk port type of a SATA disk follows its slot kind.
SANDBOX_TEST(SataSlot, PortTypeOfEachSlotKind, SataModel) {
    const struct {
        const char *device;
        int port;
    } cases[] = {
        {"/dev/sata1", 1}, {"/dev/sata5", 2}, {"/dev/sata4", 3}, {"/dev/sata7", 11}, {"/dev/sata8", 7}, {"/dev/sata9", 0},
    };
    for (const auto &c : cases) EXPECT_EQ(BRENExternalDiskPortCheckV2(c.device), c.port) << c.device;
}

SANDBOX_TEST(SataSlot, NonSataNameFailsSilently, SataModel, [](const RunResult &r, Root &) {
    EXPECT_FALSE(r.HasLogContaining("sdb")) << r.Describe();
    EXPECT_FALSE(r.HasLogContaining("sat1")) << r.Describe();
    // The socket and unit lookups behind the slot reader log under its name.
    for (const char *text : {"Do not support this device", "Failed to get unique."}) {
        bool seen = false;
        for (const LogRecord &rec : r.logs) {
            if (rec.text != text) continue;
            EXPECT_EQ(rec.message.rfind("sata_slot_info_get.cpp:", 0), 0u) << rec.message;
            seen = true;
        }
        EXPECT_TRUE(seen) << text << "\n" << r.Describe();
    }
}) {
    SATA_SLOT slot{};
    EXPECT_EQ(BRENSataSlotInfoGet("sdb", &slot), -1);
    EXPECT_EQ(BRENSataSlotInfoGet("sat1", &slot), -1);  // "sata" is the whole word
    EXPECT_EQ(BRENSataSlotInfoGet("sata9", &slot), -1);
    EXPECT_EQ(BRENSataSlotInfoGet("sata6", &slot), -1);
}

SANDBOX_TEST(SataSlot, BayWithoutNumberFailsTheList, [](Root &root) {
    root.File("/var/run/model.dtb", hwa::CompileDts(R"(/dts-v1/;
/ {
	internal_slot@1 {
		ahci {
			pcie_root = "0000:00:12.0";
			ata_port = <1>;
		};
	};
	internal_slot@0 {
		ahci {
			ata_port = <2>;
		};
	};
};
)"));
}) {
    SATA_SPEC slotList{};
    EXPECT_EQ(BRENSataModelSpecGet(&slotList), -1);
    EXPECT_EQ(slotList.pHead, nullptr);
    EXPECT_EQ(slotList.count, 0);
}

namespace {

// Units of every model that can hang behind the maker's port multiplier,
// and two that cannot (Avocet has no further port multipliers, Siskin is of
// the later 9705 units): each node has its bay 3 on EMID 0, link 0.
const char *const kUnitModels[] = {"Gannet", "Heron", "Petrel", "Curlew", "Egret", "Ibis", "Nightjar"};
const char *const kOtherModels[] = {"Avocet", "Siskin"};

void UnitModels(Root &root) {
    std::string dts = "/dts-v1/;\n/ {\n"
                      "esata_port@1 { ahci { pcie_root = \"0000:00:14.0\"; ata_port = <1>; }; };\n";
    int n = 0;
    auto add = [&](const char *model) {
        dts += std::string(model) + " { pmp_slot@3 { libata { EMID = <0>; pmp_link = <0>; }; }; };\n";
        hwa::Disk(root, "sata" + std::to_string(++n),
                  "pciepath=\"0000:00:14.0\"\nata_port_no=\"1\"\nis_bren_pmp=\"1\"\nEMID=\"0\"\npmp_link=\"0\"\n"
                  "unique=\"" + std::string(model) + "\"\n");
    };
    for (const char *m : kUnitModels) add(m);
    for (const char *m : kOtherModels) add(m);
    root.File("/var/run/model.dtb", hwa::CompileDts(dts + "};\n"));
}

}  // namespace

SANDBOX_TEST(SataSlot, BaysOfTheUnitModels, UnitModels) {
    int n = 0;
    for (const char *model : kUnitModels) {
        const std::string disk = "sata" + std::to_string(++n);
        EXPECT_EQ(BRENSataDevPortCheck(disk.c_str()), BREN_SATA_SLOT_EUNIT) << model;
        EXPECT_EQ(BRENSataDevIndexGet(disk.c_str()), 2) << model;
    }
    // Their disks stay on the connector.
    for (const char *model : kOtherModels) {
        const std::string disk = "sata" + std::to_string(++n);
        EXPECT_EQ(BRENSataDevPortCheck(disk.c_str()), BREN_SATA_SLOT_ESATA) << model;
        EXPECT_EQ(BRENSataDevIndexGet(disk.c_str()), 0) << model;
    }
}
