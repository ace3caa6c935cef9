// Port types, locations, disk records and name listers on a fixture machine:
// a compiled machine model, block information under /sys, an NVMe drive on an
// M.2 adapter card, and the adapter-card support list.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../../lib/hw/disk/disk_enum_internal.h"
#include "core/list.h"
#include "hw/disk.h"
#include "hw/nvme.h"
#include "model_fixture.h"
#include "sandbox.h"

using namespace bren::sandbox;

namespace {

// A SATA disk finds its slot by pcie_root and ata_port together, an NVMe drive by pcie_root. The
// pcie_postfix of the card is what follows the root of pcie_slot@1 in the path of a drive on it.
// Slot 10 is there to tell number order from text order, internal_slot@5 stays empty, and "spare"
// is a port type that is not known.
const char kModel[] = R"(/dts-v1/;
/ {
	internal_slot@1 { ahci { pcie_root = "0000:00:12.0"; ata_port = <1>; }; };
	internal_slot@2 { ahci { pcie_root = "0000:00:12.0"; ata_port = <2>; }; };
	internal_slot@3 { ahci { pcie_root = "0000:00:12.0"; ata_port = <3>; }; };
	internal_slot@10 { ahci { pcie_root = "0000:00:12.0"; ata_port = <10>; }; };
	internal_slot@5 { protocol_type = "nvme"; pcie_root = "0000:00:1b.0"; port_type = "internal"; };
	internal_slot@6 { protocol_type = "nvme"; pcie_root = "0000:00:1b.4"; port_type = "internal"; };
	system_slot@1 { ahci { pcie_root = "0000:00:17.0"; ata_port = <5>; }; };
	nvme_slot@1 { pcie_root = "0000:00:1d.0"; port_type = "internal"; };
	nvme_slot@2 { pcie_root = "0000:00:1d.4"; port_type = "ssdcache"; };
	nvme_slot@3 { pcie_root = "0000:00:1d.6"; port_type = "spare"; };
	pcie_slot@1 { pcie_root = "0000:00:01.0"; };
	KVC-210 {
		m2_card@2 { nvme { pcie_postfix = "0000:02:00.0/0000:03:00.0"; port_type = "ssdcache"; }; };
	};
};
)";

// Lies below the root port 0000:00:01.0, which is the one that pcie_slot@1 names.
const std::string kCardSwitch = "/sys/devices/pci0000:00/0000:00:01.0/0000:02:00.0";

// The default root is the controller of the bays, so the port number is also the bay number. The
// size counts sectors of 512 bytes: 7814037168 of them are 4000787030016 bytes.
void SataDisk(Root &root, const std::string &name, int port, const std::string &root_ = "0000:00:12.0") {
    hwa::Disk(root, name, "pciepath=\"" + root_ + "\"\nata_port_no=\"" + std::to_string(port) + "\"\n");
    root.File("/sys/block/" + name + "/size", "7814037168\n");
    root.File("/sys/block/" + name + "/queue/logical_block_size", "512\n");
    root.File("/sys/block/" + name + "/device/model", "WD40EFRX-68N32N0\n");
}

// sata1, sata2, sata3 and sata10 in the bays, sata5 a disk-on-module in the
// system slot, nvme0n1 and nvme2n1 on board, nvme3n1 in a U.2 bay, nvme4n1
// in an on-board slot of unknown port type, nvme1n1 on a KVC-210 card.
void Machine(Root &root, const char *szCardNvme) {
    root.File("/etc.defaults/breninfo.conf", "supportnvme=\"yes\"\nupnpmodelname=\"KS1621+\"\n");
    root.File("/proc/sys/kernel/bren_hw_version", "KS1621+\n");
    root.File("/var/run/model.dtb", hwa::CompileDts(kModel));
    for (int n : {1, 2, 3, 10}) SataDisk(root, "sata" + std::to_string(n), n);
    SataDisk(root, "sata5", 5, "0000:00:17.0");
    // Gives sata5 the form factor that SataDisk does not write; the disk-on-module check reads it.
    root.File("/sys/block/sata5/device/bren_block_info",
              "pciepath=\"0000:00:17.0\"\nata_port_no=\"5\"\nform_factor=\"satadom\"\n");
    // nvme1n1 is left without size and block size. Its port and location can be asked, but a disk
    // without a size yields no record.
    for (const char *sz : {"nvme0n1", "nvme2n1", "nvme3n1", "nvme4n1"}) {
        root.File(std::string("/sys/block/") + sz + "/size", "2000409264\n");
        root.File(std::string("/sys/block/") + sz + "/queue/logical_block_size", "4096\n");
    }
    hwa::Disk(root, "nvme0n1", "pciepath=\"0000:00:1d.0/0000:06:00.0\"\n");
    hwa::Disk(root, "nvme2n1", "pciepath=\"0000:00:1d.4/0000:07:00.0\"\n");
    hwa::Disk(root, "nvme3n1", "pciepath=\"0000:00:1b.4/0000:08:00.0\"\n");
    hwa::Disk(root, "nvme4n1", "pciepath=\"0000:00:1d.6/0000:09:00.0\"\n");
    // The card: its switch identifies it, the drive lies five levels below.
    root.File(kCardSwitch + "/vendor", "0x111d\n");
    root.File(kCardSwitch + "/device", "0x806e\n");
    root.File(kCardSwitch + "/config", std::string(0x424, '\0'));
    const std::string dir = kCardSwitch + "/c1/c2/c3/c4/nvme1n1";
    root.File(dir + "/device/bren_block_info", "pciepath=\"0000:00:01.0/0000:02:00.0/0000:03:00.0\"\n");
    // As on a real system, the entry under /sys/block is a link into the device tree, so following
    // it leads up to the switch of the card.
    root.Symlink("/sys/block/nvme1n1", dir);
    // The support list decides about the card alone: "no" blocks the drive on it, while the
    // on-board drives stay as they are.
    root.File("/run/adapter_cards.conf", std::string("KVC-210_sup_nvme=") + szCardNvme + "\nKVC-210_sup_sata=no\n");
}

// Here nvme1n1 has port type 10, fails the validity check and has no container.
void MachineCardBlocked(Root &root) {
    Machine(root, "no");
}

// With the card supported, nvme1n1 takes the port type and the number of its socket: SSD cache,
// slot 2.
void MachineCardSupported(Root &root) {
    Machine(root, "yes");
}

// Copies the names, so the result outlives a clear of the list. Comparing the vectors also checks
// the order, which several listers promise.
std::vector<std::string> Names(const SzList *pList) {
    std::vector<std::string> names;
    for (int i = 0; i < pList->nItem; ++i) names.emplace_back(BLIBCSzListGet(pList, i));
    return names;
}

using Names_t = std::vector<std::string>;

}  // namespace

// Expected types are 1 for a bay or internal slot, 11 for the system slot, 7 for SSD cache, 10 for
// the blocked card and 0 for none. The usb, iscsiusb, mmcblk and brenboot devices have no files in
// the machine, so their names alone decide. sata9 looks like a bay disk but does not exist, and
// gives 0.
SANDBOX_TEST(DiskEnum, PortTypes, MachineCardBlocked) {
    const struct {
        const char *device;
        int port;
    } cases[] = {
        {"/dev/sata1", 1},   {"sata10", 1},        {"/dev/sata5", 11},   {"/dev/nvme0n1", 1}, {"/dev/nvme2n1", 7},
        {"/dev/nvme3n1", 1}, {"/dev/nvme4n1", 0},  {"/dev/nvme1n1", 10}, {"/dev/usb1", 4},    {"/dev/iscsiusb1", 6},
        {"/dev/mmcblk0", 9}, {"/dev/brenboot", 5}, {"/dev/sdz", 0},      {"/dev/sata9", 0},
    };
    for (const auto &c : cases) EXPECT_EQ(BRENExternalDiskPortCheck(c.device), c.port) << c.device;
    EXPECT_EQ(BRENExternalDiskPortCheck(nullptr), 0);
    EXPECT_EQ(BRENDiskCheckValid("/dev/nvme1n1"), 0);
    EXPECT_EQ(BRENDiskCheckValid("/dev/nvme0n1"), 1);
    EXPECT_EQ(BRENDiskCheckValid("/dev/sata1"), 1);
    int32_t container = 0;
    ASSERT_EQ(BRENDiskContainerGet("/dev/sata5", &container), 0);
    // Containers are single bits, so that an enumeration can ask for several at once; 0x80 is the
    // system slot.
    EXPECT_EQ(container, 0x80);
    EXPECT_EQ(BRENDiskContainerGet("/dev/nvme1n1", &container), -1);
    EXPECT_EQ(BRENDiskContainerGet(nullptr, &container), -1);
}

// The expected values stand in the order slot, container, unit, partition, PCIe slot. The last one
// is -1 for SATA disks and U.2 bays, 0 for on-board M.2 slots and 1 for the card in pcie_slot@1.
// sata5 is on port 5 but in system_slot@1, so its slot is 1. Names with and without "/dev/" are
// both taken.
SANDBOX_TEST(DiskEnum, Locations, MachineCardSupported) {
    const struct {
        const char *path;
        BRENDiskLocation loc;
    } cases[] = {
        {"/dev/sata3", {3, 1, 0, 0, -1}},    {"/dev/sata3p5", {3, 1, 0, 5, -1}}, {"sata10", {10, 1, 0, 0, -1}},
        {"/dev/sata5p1", {1, 0x80, 0, 1, -1}}, {"/dev/nvme0n1p2", {1, 1, 0, 2, 0}}, {"/dev/nvme2n1", {2, 0x20, 0, 0, 0}},
        {"/dev/nvme3n1", {6, 1, 0, 0, -1}},  {"/dev/nvme1n1", {2, 0x20, 0, 0, 1}},
    };
    for (const auto &c : cases) {
        BRENDiskLocation loc{};
        ASSERT_EQ(BRENDiskPathParse(c.path, &loc), 0) << c.path;
        EXPECT_EQ(loc.slot, c.loc.slot) << c.path;
        EXPECT_EQ(loc.container, c.loc.container) << c.path;
        EXPECT_EQ(loc.unit, c.loc.unit) << c.path;
        EXPECT_EQ(loc.partition, c.loc.partition) << c.path;
        EXPECT_EQ(loc.pcieSlot, c.loc.pcieSlot) << c.path;
    }
    BRENDiskLocation loc{};
    EXPECT_EQ(BRENDiskPathParse("/dev/sdz", &loc), -1);
    EXPECT_EQ(BRENDiskPathParse(nullptr, &loc), -1);

    EXPECT_EQ(BRENNVMeDevPortCheck("/dev/nvme2n1"), BREN_NVME_PORT_SSDCACHE);
    // A port type that is not known gives UNKNOWN here, and the drive still has a slot.
    EXPECT_EQ(BRENNVMeDevPortCheck("/dev/nvme4n1"), BREN_NVME_PORT_UNKNOWN);
    EXPECT_EQ(BRENNVMeDevPortCheck("/dev/nvme1n1"), BREN_NVME_PORT_SSDCACHE);
    EXPECT_EQ(BRENNVMeDevIsU2Slot("/dev/nvme3n1"), 1);
    EXPECT_EQ(BRENNVMeDevIsU2Slot("/dev/nvme0n1"), 0);
    NVME_SLOT slot{};
    ASSERT_EQ(BRENNVMeSlotInfoGet("/dev/nvme3n1", &slot), 0);
    EXPECT_STREQ(slot.szLocation, "0000:00:1b.4");
    EXPECT_EQ(slot.kind, BREN_NVME_SLOT_U2_BAY);
    // The caller gets one slot by value, not a list, so there is nothing to release here.
    EXPECT_EQ(slot.pNext, nullptr);
    // Both U.2 bays are listed for a drive in one of them.
    NVME_SPEC spec{};
    ASSERT_EQ(BRENNVMeModelSpecGet(&spec, "nvme3n1"), 0);
    // The two are internal_slot@5, which is empty, and internal_slot@6, which holds the drive. The
    // list belongs to the caller and is released below.
    EXPECT_EQ(spec.count, 2);
    BRENNVMeSlotListFree(spec.pSlot);
}

// Only a child named exactly "nvme" is a socket of the card: "nvme@1" of
// m2_card@1 is not, and nvme5n1 below it sits in no socket.
SANDBOX_TEST(DiskEnum, CardSocketsAreTheChildrenNamedNvme, [](Root &root) {
    root.File("/etc.defaults/breninfo.conf", "supportnvme=\"yes\"\n");
    root.File("/var/run/model.dtb", hwa::CompileDts(R"(/dts-v1/;
/ {
	pcie_slot@1 { pcie_root = "0000:00:01.0"; };
	KVC-210 {
		m2_card@1 { nvme@1 { pcie_postfix = "0000:02:00.0/0000:04:00.0"; port_type = "internal"; }; };
		m2_card@2 { nvme { pcie_postfix = "0000:02:00.0/0000:03:00.0"; port_type = "ssdcache"; }; };
	};
};
)"));
    // The same switch as in Machine, but without a support list: finding the sockets of a card
    // does not need one.
    root.File(kCardSwitch + "/vendor", "0x111d\n");
    root.File(kCardSwitch + "/device", "0x806e\n");
    root.File(kCardSwitch + "/config", std::string(0x424, '\0'));
    // Both drives sit below the same switch and differ in the last part of the path. 0000:03:00.0
    // belongs to the socket of m2_card@2, and 0000:04:00.0 to the "nvme@1" node that does not
    // count.
    const struct {
        const char *name, *dir, *path;
    } drives[] = {{"nvme1n1", "/c1/c2/c3/c4/", "0000:00:01.0/0000:02:00.0/0000:03:00.0"},
                  {"nvme5n1", "/c1/c2/c3/c9/", "0000:00:01.0/0000:02:00.0/0000:04:00.0"}};
    for (const auto &d : drives) {
        const std::string dir = kCardSwitch + d.dir + d.name;
        root.File(dir + "/device/bren_block_info", std::string("pciepath=\"") + d.path + "\"\n");
        root.Symlink(std::string("/sys/block/") + d.name, dir);
    }
}) {
    NVME_SPEC spec{};
    ASSERT_EQ(BRENNVMeModelSpecGet(&spec, "nvme1n1"), 0);
    EXPECT_EQ(spec.count, 1);
    ASSERT_NE(spec.pSlot, nullptr);
    // The number comes from m2_card@2, since the socket node itself has none.
    EXPECT_EQ(spec.pSlot->slot, 2);
    EXPECT_EQ(spec.pSlot->pNext, nullptr);
    BRENNVMeSlotListFree(spec.pSlot);
    NVME_SLOT slot{};
    ASSERT_EQ(BRENNVMeSlotInfoGet("/dev/nvme1n1", &slot), 0);
    EXPECT_EQ(slot.slot, 2);
    EXPECT_EQ(slot.kind, BREN_NVME_SLOT_ADAPTER_CARD);
    // The card is found, but none of its sockets has the path of this drive, and that is a failure
    // rather than a guess.
    EXPECT_EQ(BRENNVMeSlotInfoGet("/dev/nvme5n1", &slot), -1);
}

SANDBOX_TEST(DiskEnum, DiskRecord, MachineCardSupported) {
    // Marks sata2 as being erased. The process number is that of the test itself, so it belongs to
    // a process that is alive.
    std::ofstream("/tmp/diskerasingpid") << "/dev/sata2=\"" << getpid() << "\"\n";
    BRENDiskInfo *pInfo = nullptr;
    // The partition is cut from the name and the path but kept in the location, so sata3p5 gives
    // the record of sata3 with partition 5.
    ASSERT_EQ(BRENDiskInfoGet("/dev/sata3p5", &pInfo), 1);
    EXPECT_STREQ(pInfo->szName, "sata3");
    EXPECT_STREQ(pInfo->szPath, "/dev/sata3");
    EXPECT_STREQ(pInfo->szModel, "WD40EFRX-68N32N0");
    EXPECT_EQ(pInfo->size, 7814037168ULL * 512);
    EXPECT_EQ(pInfo->logicalBlockSize, 512u);
    EXPECT_EQ(pInfo->erasing, 0);
    EXPECT_EQ(pInfo->loc.slot, 3);
    EXPECT_EQ(pInfo->loc.partition, 5);
    BRENDiskInfoFree(pInfo);

    // The same record for a bare name.
    ASSERT_EQ(BRENDiskInfoGet("sata3", &pInfo), 1);
    EXPECT_STREQ(pInfo->szPath, "/dev/sata3");
    BRENDiskInfoFree(pInfo);

    // An erasing disk is not asked its block size.
    std::remove("/sys/block/sata2/queue/logical_block_size");
    ASSERT_EQ(BRENDiskInfoGet("/dev/sata2", &pInfo), 1);
    EXPECT_EQ(pInfo->erasing, 1);
    EXPECT_EQ(pInfo->logicalBlockSize, 0u);
    BRENDiskInfoFree(pInfo);

    std::remove("/sys/block/sata1/size");
    // Releasing a record does not change the caller's pointer. It is set to null so that the next
    // check can show that a failed call writes nothing.
    pInfo = nullptr;
    EXPECT_EQ(BRENDiskInfoGet("/dev/sata1", &pInfo), -1);
    EXPECT_EQ(pInfo, nullptr);
    std::remove("/sys/block/sata10/queue/logical_block_size");
    EXPECT_EQ(BRENDiskInfoGet("/dev/sata10", &pInfo), -1);
    EXPECT_EQ(BRENDiskInfoGet("/dev/sdz", &pInfo), -1);
    EXPECT_EQ(pInfo, nullptr);
}

SANDBOX_TEST(DiskEnum, NameListers, MachineCardBlocked) {
    // The listers take the address of this pointer and may replace the list, so read pList anew
    // after each call.
    SzList *pList = BLIBCSzListAlloc(1024);
    ASSERT_EQ(BRENExternalDiskPortEnum(1, &pList), 0);
    // Sorted as text; the blocked card drive and the slot of unknown port
    // type are in no port type's list.
    EXPECT_EQ(Names(pList), (Names_t{"nvme0n1", "nvme3n1", "sata1", "sata10", "sata2", "sata3"}));
    // Emptied between calls so that the next comparison sees the names of one lister alone.
    BLIBCSzListClear(pList);
    ASSERT_EQ(BRENExternalDiskPortEnum(7, &pList), 0);
    EXPECT_EQ(Names(pList), (Names_t{"nvme2n1"}));
    BLIBCSzListClear(pList);
    ASSERT_EQ(BRENExternalDiskPortEnum(11, &pList), 0);
    EXPECT_EQ(Names(pList), (Names_t{"sata5"}));
    BLIBCSzListClear(pList);
    // Port type 4 can be listed but has no disk here, so the call succeeds with an empty list.
    // Types 10 and 0 cannot be asked for at all and fail.
    ASSERT_EQ(BRENExternalDiskPortEnum(4, &pList), 0);
    EXPECT_EQ(pList->nItem, 0);
    EXPECT_EQ(BRENExternalDiskPortEnum(10, &pList), -1);
    EXPECT_EQ(BRENExternalDiskPortEnum(0, &pList), -1);

    ASSERT_EQ(BRENExternalInternalDiskEnum(&pList), 0);
    // nvme0n1 and nvme3n1 have the internal port type too, but this lister gives SATA disks only.
    EXPECT_EQ(Names(pList), (Names_t{"sata1", "sata10", "sata2", "sata3"}));
    BLIBCSzListFree(pList);
    // Bays in (unit, slot) order, not text order (a sorted list would keep
    // its own order, so a fresh one).
    pList = BLIBCSzListAlloc(1024);
    ASSERT_EQ(BRENExternalSystemDiskEnum(&pList), 0);
    // All of them are in unit 0, so the slot decides: nvme0n1 and sata1 share slot 1, then come 2,
    // 3, 6 for nvme3n1 and 10. As text, sata10 would stand before sata2.
    EXPECT_EQ(Names(pList), (Names_t{"nvme0n1", "sata1", "sata2", "sata3", "nvme3n1", "sata10"}));
    BLIBCSzListClear(pList);
    ASSERT_EQ(BRENExternalU2NVMeEnum(&pList), 0);
    EXPECT_EQ(Names(pList), (Names_t{"nvme3n1"}));
    BLIBCSzListClear(pList);
    // M.2: the on-board drives (any port type but blocked), not the U.2 one
    // nor the blocked card drive.
    ASSERT_EQ(BRENExternalM2DiskEnum(&pList), 0);
    EXPECT_EQ(Names(pList), (Names_t{"nvme0n1", "nvme2n1", "nvme4n1"}));

    SzList *pPatterns = BLIBCSzListAlloc(1024);
    const int ports[] = {1};
    // Each of the three calls has one bad argument: a port count of zero, no ports, no patterns.
    EXPECT_EQ(BRENDiskPathGlobAndPortCheck(pPatterns, ports, 0, &pList), -1);
    EXPECT_EQ(BRENDiskPathGlobAndPortCheck(pPatterns, nullptr, 1, &pList), -1);
    EXPECT_EQ(BRENDiskPathGlobAndPortCheck(nullptr, ports, 1, &pList), -1);
    BLIBCSzListFree(pPatterns);
    BLIBCSzListFree(pList);
}

SANDBOX_TEST(DiskEnum, HostLocatorAndDiskOnModule, MachineCardSupported) {
    // Known text in the buffer shows whether a call writes to it. With a last argument of 0, a
    // chassis disk succeeds and leaves the buffer alone; with 1 the name of the host is written.
    char buf[32] = "untouched";
    ASSERT_EQ(BRENDiskLocateHostGet("/dev/sata1", buf, sizeof buf, 0), 0);
    EXPECT_STREQ(buf, "untouched");
    ASSERT_EQ(BRENDiskLocateHostNameGet("/dev/sata1", buf, sizeof buf, 1), 0);
    EXPECT_STREQ(buf, "KS1621+");
    EXPECT_EQ(BRENDiskLocateHostGet("/dev/sdz", buf, sizeof buf, 1), -1);

    // 1 means a disk-on-module, 2 means it is not one, and 0 that it cannot be told. sata1 has no
    // form factor either, but it sits in a bay, and that is enough for 2.
    EXPECT_EQ(BRENDiskSataDomCheck("/dev/sata5"), 1);
    EXPECT_EQ(BRENDiskSataDomCheck("/dev/sata1"), 2);
    EXPECT_EQ(BRENDiskSataDomCheck(nullptr), 0);
    // The system slot's disk by its form factor: only exactly "satadom" is one.
    const struct {
        const char *formFactor;
        int answer;
    } cases[] = {
        {"", 0}, {"form_factor=\"SATADOM\"\n", 2}, {"form_factor=\"m2\"\n", 2}, {"form_factor=\"satadom\"\n", 1},
    };
    for (const auto &c : cases) {
        // Replaces the whole block information, so path and port have to be written again or the
        // disk would lose its slot. The stream is closed at the end of the statement, before the
        // check reads the file.
        std::ofstream("/sys/block/sata5/device/bren_block_info")
            << "pciepath=\"0000:00:17.0\"\nata_port_no=\"5\"\n" << c.formFactor;
        EXPECT_EQ(BRENDiskSataDomCheck("/dev/sata5"), c.answer) << c.formFactor;
    }
}

namespace {

BRENDiskInfo *Record(const char *szPath) {
    // Comes from the C heap because the list takes the record over and releases it. The fields
    // other than the path are zero.
    auto *p = static_cast<BRENDiskInfo *>(std::calloc(1, sizeof(BRENDiskInfo)));
    std::snprintf(p->szPath, sizeof p->szPath, "%s", szPath);
    return p;
}

// A nonzero answer makes the filter drop the node. "/dev/sata3" ends in 3, and 3 % 2 is 1, so it
// goes. The path must not be empty and has to end in a digit.
int DropOdd(BRENDiskInfoList *pNode) {
    const size_t len = std::strlen(pNode->pInfo->szPath);
    return (pNode->pInfo->szPath[len - 1] - '0') % 2;
}

}  // namespace

TEST(DiskEnum, ListKeepsOrderAndFilterReleases) {
    BRENDiskInfoList *pList = nullptr;
    for (const char *sz : {"/dev/sata1", "/dev/sata2", "/dev/sata3", "/dev/sata4", "/dev/sata5"}) {
        BRENDiskListPush(&pList, Record(sz));
    }
    // A null record must not add a node: DropOdd would read through its null pointer. A null list
    // address is ignored as well.
    BRENDiskListPush(&pList, nullptr);
    BRENDiskListPush(nullptr, nullptr);
    // The answer counts the nodes that stay: of five disks, 1, 3 and 5 are dropped, which leaves
    // 2. The head itself is dropped too, which is why the filter takes the address of the list.
    EXPECT_EQ(BRENDiskInfoListFilter(&pList, DropOdd), 2);
    ASSERT_NE(pList, nullptr);
    EXPECT_STREQ(pList->pInfo->szPath, "/dev/sata2");
    ASSERT_NE(pList->pNext, nullptr);
    EXPECT_STREQ(pList->pNext->pInfo->szPath, "/dev/sata4");
    EXPECT_EQ(pList->pNext->pNext, nullptr);
    BRENDiskInfoListFree(pList);
    BRENDiskInfoListFree(nullptr);
    BRENDiskInfoFree(nullptr);

    // A node without a record gets the answer that makes a filter drop it, while no node at all
    // gives 0.
    BRENDiskInfoList bare{nullptr, nullptr};
    EXPECT_EQ(BRENDiskBundleBaseFilter(nullptr), 0);
    EXPECT_EQ(BRENDiskBundleBaseFilter(&bare), 1);
}

namespace {

// Temperatures the sandbox can give: the SCT status of sata1 through a
// stand-in sg_raw, and every NVMe drive's SMART log through a stand-in nvme
// tool.  sata2 is not running, so it is never asked.
void MachineWithTemperatures(Root &root) {
    Machine(root, "yes");
    // A disk has to be in the state "running" to be asked for its temperature.
    for (const char *sz : {"sata1", "sata3", "sata10", "sata5"}) {
        root.File(std::string("/sys/block/") + sz + "/device/state", "running\n");
    }
    root.File("/sys/block/sata2/device/state", "offline\n");
    // Marks sata1 alone as able to answer the SCT status command.
    root.File("/run/brenstorage/disks/sata1/sct_cmd_support", "1\n");
    // The row starts at offset 0xc0, which is 192, so the byte after the first eight is at 200.
    // There the SCT status holds the temperature: 0x2a is 42 degrees.
    root.StandInScript("/usr/bren/bin/sg_raw", "echo ' c0     00 00 00 00 00 00 00 00  2a 00 00 00 00 00 00 00'\n");
    std::string log(512, '\0');
    // Bytes 1 and 2 of the NVMe SMART log hold the temperature in kelvin, low byte first: 0x013E
    // is 318, and less 273 that makes 45 degrees.
    log[1] = 0x3E;
    log[2] = 0x01;
    root.File("/fixtures/smart.bin", log);
    root.StandInScript("/usr/sbin/nvme", "[ \"$1\" = smart-log ] && cat /fixtures/smart.bin\n");
}

// Keeps the list order, so a comparison also checks how the enumeration sorts its disks.
std::vector<std::string> ListNames(const BRENDiskInfoList *pList) {
    std::vector<std::string> names;
    for (; pList; pList = pList->pNext) names.emplace_back(pList->pInfo->szName);
    return names;
}

// The record still belongs to the list and is valid until that is freed. The tests use the result
// without a null check, so ask for names that were compared just before.
const BRENDiskInfo *Find(const BRENDiskInfoList *pList, const char *szName) {
    for (; pList; pList = pList->pNext) {
        if (std::strcmp(pList->pInfo->szName, szName) == 0) return pList->pInfo;
    }
    return nullptr;
}

// A process that the cache readers take for the hardware daemon.
class FakeDaemon {
public:
    FakeDaemon() {
        // The close-on-exec pipe reads end of file once the exec is done.
        int fds[2];
        // Without a pipe no process is started and pid_ stays -1, which the destructor takes as
        // nothing to stop.
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // Without the sandbox's preload, which would end the sleep at once.
            char *const env[] = {nullptr};
            // The first argument is the name that the process shows, and that is what makes a
            // plain sleep pass for the daemon. The 60 seconds have to outlast the test.
            execle("/bin/sleep", "scemd", "60", static_cast<char *>(nullptr), env);
            _exit(127);
        }
        // The parent must give up its own write end, or the read below would never see the end of
        // the pipe.
        close(fds[1]);
        char c;
        // Ends once the exec, or the exit after a failed one, has closed the child's write end.
        // Before that the child still bears the test's own name and would not be found as the
        // daemon.
        while (read(fds[0], &c, 1) > 0) {
        }
        close(fds[0]);
    }
    ~FakeDaemon() {
        // The guard matters: kill with -1 would signal every process it is allowed to reach.
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        // Collects the child, so that no dead process is left behind.
        waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = -1;
};

// Runs one enumeration over the containers whose bits are set in mask. With cached it goes through
// the cache file where that may be used, otherwise straight to sysfs. Both answer with the number
// of disks, or -1. The filter lives on this stack frame and ends with the call.
int Enumerate(uint32_t mask, BRENDiskInfoList **ppList, bool cached) {
    BRENDiskEnumFilter filter{mask};
    BRENDiskEnumFilter *pFilter = &filter;
    return cached ? BRENDiskInfoEnum(&pFilter, ppList) : DiskInfoEnum(&pFilter, ppList);
}

}  // namespace

SANDBOX_TEST(DiskEnum, FreshEnumerationByContainer, MachineWithTemperatures) {
    BRENDiskInfoList *pList = nullptr;
    ASSERT_EQ(Enumerate(0x1, &pList, false), 6);
    EXPECT_EQ(ListNames(pList), (Names_t{"nvme0n1", "nvme3n1", "sata1", "sata10", "sata2", "sata3"}));
    EXPECT_EQ(Find(pList, "sata1")->temperature, 42);
    EXPECT_EQ(Find(pList, "sata2")->temperature, -1);
    EXPECT_EQ(Find(pList, "nvme3n1")->temperature, 45);
    EXPECT_EQ(Find(pList, "nvme3n1")->logicalBlockSize, 4096u);
    EXPECT_EQ(Find(pList, "sata10")->loc.slot, 10);
    BRENDiskInfoListFree(pList);

    pList = nullptr;
    ASSERT_EQ(Enumerate(0x80 | 0x20, &pList, false), 2);
    // The fixed order: SSD cache before system slots.
    EXPECT_EQ(ListNames(pList), (Names_t{"nvme2n1", "sata5"}));
    BRENDiskInfoListFree(pList);

    pList = nullptr;
    // A null filter lets every container through: the six bay disks, nvme2n1 and sata5 make 8.
    BRENDiskEnumFilter *pNoFilter = nullptr;
    EXPECT_EQ(DiskInfoEnum(&pNoFilter, &pList), 8);
    BRENDiskInfoListFree(pList);
    EXPECT_EQ(DiskInfoEnum(nullptr, nullptr), -1);

    // Sleeping disks keep temperature 0.
    pList = nullptr;
    BRENDiskHibernationOpts opts{1, nullptr, nullptr};
    ASSERT_EQ(BRENDiskInfoEnumByPort(&pList, 1, &opts), 6);
    EXPECT_EQ(Find(pList, "sata1")->temperature, 0);
    BRENDiskInfoListFree(pList);
}

SANDBOX_TEST(DiskEnum, ChassisWithoutDisksFailsTheEnumeration, [](Root &root) {
    root.File("/etc.defaults/breninfo.conf", "supportnvme=\"no\"\n");
    root.Directory("/sys/block");
}) {
    BRENDiskInfoList *pList = nullptr;
    // The chassis, bit 0x1, is expected to hold at least one disk, and its failure fails the whole
    // request. Bit 0x4 alone may be empty and gives 0.
    EXPECT_EQ(Enumerate(0x1 | 0x4, &pList, false), -1);
    EXPECT_EQ(pList, nullptr);
    EXPECT_EQ(Enumerate(0x4, &pList, false), 0);
}

SANDBOX_TEST(DiskEnum, UsbStationMayHaveNoChassisDisk, [](Root &root) {
    // This setting lifts the rule of the test above, so an empty chassis is a plain 0.
    root.File("/etc.defaults/breninfo.conf", "usbstation=\"yes\"\n");
    root.Directory("/sys/block");
}) {
    BRENDiskInfoList *pList = nullptr;
    EXPECT_EQ(Enumerate(0x1, &pList, false), 0);
    EXPECT_EQ(pList, nullptr);
}

SANDBOX_TEST(DiskEnum, CacheIsWrittenWholeAndTrustedWhileTheDaemonRuns, MachineWithTemperatures) {
    ASSERT_EQ(BRENDiskInfoEnumSave(nullptr), 0);
    struct stat st;
    ASSERT_EQ(stat("/tmp/enumlist_det", &st), 0);
    // A record takes 312 bytes, and the file has no header: eight disks, eight records.
    EXPECT_EQ(st.st_size, 8 * 312);
    // The records are written under this second name and then renamed, so a reader does not meet a
    // half-written cache.
    EXPECT_NE(access("/tmp/enumlist_det.tmp", F_OK), 0);
    // The disks disappear from sysfs: only the cache still knows them.
    system("rm -rf /sys/block/sata*");
    // Written after the cache was saved, so the erasing mark of sata3 can come only from the
    // reading side.
    std::ofstream("/tmp/diskerasingpid") << "/dev/sata3=\"" << getpid() << "\"\n";

    BRENDiskInfoList *pList = nullptr;
    EXPECT_EQ(Enumerate(0x1, &pList, true), 2);  // no daemon: sysfs, NVMe only
    BRENDiskInfoListFree(pList);

    // Runs to the end of the test, so all the reads below may use the cache.
    FakeDaemon daemon;
    pList = nullptr;
    ASSERT_EQ(Enumerate(0x1, &pList, true), 6);
    EXPECT_EQ(ListNames(pList), (Names_t{"nvme0n1", "nvme3n1", "sata1", "sata10", "sata2", "sata3"}));
    const BRENDiskInfo *pSata1 = Find(pList, "sata1");
    EXPECT_STREQ(pSata1->szPath, "/dev/sata1");
    EXPECT_STREQ(pSata1->szModel, "WD40EFRX-68N32N0");
    EXPECT_EQ(pSata1->size, 7814037168ULL * 512);
    EXPECT_EQ(pSata1->temperature, 42);
    EXPECT_EQ(pSata1->loc.slot, 1);
    EXPECT_EQ(pSata1->loc.pcieSlot, -1);
    EXPECT_EQ(pSata1->loc.container, 1);
    EXPECT_EQ(pSata1->logicalBlockSize, 512u);
    EXPECT_EQ(pSata1->erasing, 0);
    EXPECT_EQ(Find(pList, "sata3")->erasing, 1);  // computed again on reading
    EXPECT_EQ(Find(pList, "nvme0n1")->loc.pcieSlot, 0);
    BRENDiskInfoListFree(pList);

    // No cached disk of that container: a fresh enumeration (which finds none).
    pList = nullptr;
    EXPECT_EQ(Enumerate(0x4, &pList, true), 0);

    // A torn last record is not read.
    truncate("/tmp/enumlist_det", 3 * 312 - 5);
    pList = nullptr;
    ASSERT_EQ(Enumerate(0x1, &pList, true), 2);
    EXPECT_EQ(ListNames(pList), (Names_t{"nvme0n1", "nvme3n1"}));
    BRENDiskInfoListFree(pList);

    // One whole record of 312 bytes is still the cache.
    truncate(SZF_ENUM_DETAIL_LIST, 312);
    pList = nullptr;
    ASSERT_EQ(Enumerate(0x1, &pList, true), 1);
    BRENDiskInfoListFree(pList);

    // Shorter than one record: fresh.
    truncate("/tmp/enumlist_det", 312 - 1);
    pList = nullptr;
    EXPECT_EQ(Enumerate(0x80, &pList, true), 0);
    EXPECT_EQ(BRENDiskInfoEnum(nullptr, nullptr), -1);
}

SANDBOX_TEST(DiskEnum, CacheWriterReplacesAPlantedLink, MachineWithTemperatures) {
    std::ofstream("/tmp/victim") << "keep\n";
    // The link stands where the temporary file goes. Writing through it would overwrite the other
    // file, so its text has to be unchanged afterwards.
    ASSERT_EQ(symlink("/tmp/victim", "/tmp/enumlist_det.tmp"), 0);
    ASSERT_EQ(BRENDiskInfoEnumSave(nullptr), 0);
    std::ifstream in("/tmp/victim");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "keep\n");
    struct stat st;
    // lstat does not follow links, so a cache that had become a link itself would be seen.
    ASSERT_EQ(lstat("/tmp/enumlist_det", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

// The rename fails when a folder holds the name: the answer stays 0, the
// folder is untouched, and the records go with their temporary file.
SANDBOX_TEST(DiskEnum, CacheWriterLeavesNoTemporaryWhenTheRenameFails, MachineWithTemperatures) {
    // A file cannot be renamed over a folder, which makes the last step of the save fail after the
    // records are written.
    ASSERT_EQ(mkdir("/tmp/enumlist_det", 0755), 0);
    std::ofstream("/tmp/enumlist_det/inner") << "keep\n";
    EXPECT_EQ(BRENDiskInfoEnumSave(nullptr), 0);
    EXPECT_NE(access("/tmp/enumlist_det.tmp", F_OK), 0);
    std::ifstream in("/tmp/enumlist_det/inner");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "keep\n");
}

// The cache lies in /tmp: a file that someone other than root could have
// written is no cache, and a record whose name could lead elsewhere than its
// own device is not taken.
SANDBOX_TEST(DiskEnum, CacheTrustedOnlyWhenRootsWithRecordsOfTheirOwnDevice, MachineWithTemperatures) {
    ASSERT_EQ(BRENDiskInfoEnumSave(nullptr), 0);
    system("rm -rf /sys/block/sata*");
    FakeDaemon daemon;
    // The first two rows are good. Each of the others changes one thing: another owner, write
    // permission for the group, write permission for others.
    const struct {
        uid_t uid;
        mode_t mode;
        int count;  // 6 from the cache, 2 from sysfs
    } kOwners[] = {{0, 0644, 6}, {0, 0600, 6}, {1000, 0644, 2}, {0, 0664, 2}, {0, 0646, 2}};
    for (const auto &c : kOwners) {
        SCOPED_TRACE(testing::Message() << c.uid << " " << std::oct << c.mode);
        // The group is 100 in every row, so a foreign group alone does not rule a cache out.
        ASSERT_EQ(chown("/tmp/enumlist_det", c.uid, 100), 0);
        ASSERT_EQ(chmod("/tmp/enumlist_det", c.mode), 0);
        BRENDiskInfoList *pList = nullptr;
        EXPECT_EQ(Enumerate(0x1, &pList, true), c.count);
        BRENDiskInfoListFree(pList);
    }

    // The first record is good and the rest each break the rule that the path is "/dev/" plus the
    // name and that the name is a plain one: an empty name, a step upwards, a different disk, a
    // different folder, a trailing slash, a slash inside the name.
    const struct {
        const char *name, *path;
    } kRecords[] = {
        {"sata1", "/dev/sata1"}, {"", "/dev/"},           {"../sda", "/dev/../sda"}, {"sata2", "/dev/sata3"},
        {"sata3", "/tmp/sata3"}, {"sata10", "/dev/sata10/"}, {"a/b", "/dev/a/b"},
    };
    std::string file;
    for (const auto &r : kRecords) {
        BRENDiskInfo info{};
        // All records get the container asked for below, so the filter drops none of them and the
        // name rule alone decides.
        info.loc.container = 0x1;
        std::snprintf(info.szName, sizeof info.szName, "%s", r.name);
        std::snprintf(info.szPath, sizeof info.szPath, "%s", r.path);
        unsigned char record[312];
        bren::disk::EnumRecordEncode(info, record);
        file.append(reinterpret_cast<const char *>(record), sizeof record);
    }
    std::ofstream("/tmp/enumlist_det", std::ios::binary | std::ios::trunc) << file;
    // The last row above left the mode at 0646, and rewriting a file keeps it. Without this the
    // whole cache would be refused.
    ASSERT_EQ(chmod("/tmp/enumlist_det", 0644), 0);
    ASSERT_EQ(chown("/tmp/enumlist_det", 0, 0), 0);
    BRENDiskInfoList *pList = nullptr;
    // A count of 1 shows two things: the cache was used, since sysfs would give 2, and a bad
    // record is skipped without spoiling the rest.
    ASSERT_EQ(Enumerate(0x1, &pList, true), 1);
    EXPECT_EQ(ListNames(pList), (Names_t{"sata1"}));
    BRENDiskInfoListFree(pList);
}

// sata7 sits in bay 5 of the unit behind external port 1.  The unit's name
// cannot be read here (the platform device does not answer), so the host
// locator falls back to the unit's index.
SANDBOX_TEST(DiskEnum, ExpansionUnitDisk, [](Root &root) {
    root.File("/etc.defaults/breninfo.conf", "supportnvme=\"no\"\n");
    // Two steps find the bay. The root and ata_port of the disk lead to esata_port@1, which gives
    // unit 1; then EMID 0 and pmp_link 4 lead to pmp_slot@5 of the Gannet node, which gives slot
    // 5.
    root.File("/var/run/model.dtb", hwa::CompileDts(R"(/dts-v1/;
/ {
	internal_slot@1 { ahci { pcie_root = "0000:00:12.0"; ata_port = <1>; }; };
	esata_port@1 { ahci { pcie_root = "0000:00:14.0"; ata_port = <1>; }; };
	Gannet { pmp_slot@5 { libata { EMID = <0>; pmp_link = <4>; }; }; };
};
)"));
    hwa::Disk(root, "sata7",
              "pciepath=\"0000:00:14.0\"\nata_port_no=\"1\"\nis_bren_pmp=\"1\"\nEMID=\"0\"\npmp_link=\"4\"\n"
              "unique=\"Gannet\"\n");
}) {
    // Port type 3 and container 0x2 mark a disk in an expansion unit. The unit is counted from 1
    // here, where chassis disks have 0.
    EXPECT_EQ(BRENExternalDiskPortCheck("/dev/sata7"), 3);
    BRENDiskLocation loc{};
    ASSERT_EQ(BRENDiskPathParse("/dev/sata7p2", &loc), 0);
    EXPECT_EQ(loc.slot, 5);
    EXPECT_EQ(loc.container, static_cast<int32_t>(0x2));
    EXPECT_EQ(loc.unit, 1);
    EXPECT_EQ(loc.partition, 2);
    EXPECT_EQ(loc.pcieSlot, -1);
    char buf[32] = "";
    // The last argument is 0 as for the chassis disk in the host locator test, but a disk in a
    // unit has its place written all the same.
    ASSERT_EQ(BRENDiskLocateHostGet("/dev/sata7", buf, sizeof buf, 0), 0);
    EXPECT_STREQ(buf, "Enclosure-1");
}

SANDBOX_TEST(DiskEnum, RecordWithTemperature, MachineWithTemperatures) {
    BRENDiskInfo *pInfo = nullptr;
    ASSERT_EQ(BRENDiskInfoGetWithTemperature("/dev/sata1", &pInfo), 1);
    EXPECT_EQ(pInfo->temperature, 42);
    EXPECT_EQ(pInfo->loc.slot, 1);
    BRENDiskInfoFree(pInfo);
    pInfo = nullptr;
    // A failure to find the disk comes before any temperature is read, and the pointer is left as
    // it was.
    EXPECT_EQ(BRENDiskInfoGetWithTemperature("/dev/sdz", &pInfo), -1);
    EXPECT_EQ(pInfo, nullptr);
}

// A slot node without a number ends the listing; the slots listed before it
// stay with the caller.  A node without its properties is passed over.
SANDBOX_TEST(DiskEnum, NvmeSlotListStopsAtANodeWithoutNumber, [](Root &root) {
    root.File("/etc.defaults/breninfo.conf", "supportnvme=\"yes\"\n");
    // The four nodes go through in order: the first is listed, the second lacks port_type and is
    // passed over, the third is listed with an invalid port type, and the fourth has no number and
    // ends the walk.
    root.File("/var/run/model.dtb", hwa::CompileDts(R"(/dts-v1/;
/ {
	nvme_slot@1 { pcie_root = "0000:00:1d.0"; port_type = "internal"; };
	nvme_slot@2 { pcie_root = "0000:00:1d.2"; };
	nvme_slot@3 { pcie_root = "0000:00:1d.4"; port_type = "invalid"; };
	nvme_slot { pcie_root = "0000:00:1d.6"; port_type = "internal"; };
};
)"));
    hwa::Disk(root, "nvme0n1", "pciepath=\"0000:00:1d.4/0000:06:00.0\"\n");
}) {
    NVME_SPEC spec{};
    // The call fails and yet hands over two slots, so a caller has to free the list after a
    // failure too.
    EXPECT_EQ(BRENNVMeModelSpecGet(&spec, "nvme0n1"), -1);
    ASSERT_EQ(spec.count, 2);
    ASSERT_NE(spec.pSlot, nullptr);
    EXPECT_EQ(spec.pSlot->slot, 1);
    EXPECT_EQ(spec.pSlot->kind, BREN_NVME_SLOT_ONBOARD);
    ASSERT_NE(spec.pSlot->pNext, nullptr);
    EXPECT_EQ(spec.pSlot->pNext->slot, 3);
    EXPECT_EQ(spec.pSlot->pNext->portType, BREN_NVME_PORT_INVALID);
    BRENNVMeSlotListFree(spec.pSlot);
    int32_t pcie = 7, slot = 7;
    // The drive sits in slot 3, which was listed before the walk stopped. The failed listing still
    // means there is no location.
    EXPECT_EQ(BRENNVMeDevLocGet("/dev/nvme0n1", &pcie, &slot), -1);
    EXPECT_EQ(BRENNVMeModelSpecGet(nullptr, "nvme0n1"), -1);
}

SANDBOX_TEST(DiskEnum, NvmeSlotListNeedsTheModel, [](Root &root) {
    root.File("/etc.defaults/breninfo.conf", "supportnvme=\"yes\"\n");
}) {
    NVME_SPEC spec{};
    // Without a machine model the listing fails and leaves the list null, so there is nothing to
    // free. The port check turns the same failure into UNKNOWN.
    EXPECT_EQ(BRENNVMeModelSpecGet(&spec, "nvme0n1"), -1);
    EXPECT_EQ(spec.pSlot, nullptr);
    EXPECT_EQ(BRENNVMeDevPortCheck("/dev/nvme0n1"), BREN_NVME_PORT_UNKNOWN);
}
