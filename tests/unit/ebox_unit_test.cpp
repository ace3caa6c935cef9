/*
 * Checks how port multipliers and disks on one connector are joined into a unit, and how calls on
 * a unit reach its chips. Machine lays out info files and a model file; the lookup tests query
 * them singly, and the enumeration test builds the list of units and works through its handles.
 * The EBoxUnitOps tests chain handles by hand, with small stubs in the slots, and need no machine.
 * The log tests run their body and then judge the messages it left.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error.h"
#include "core/list.h"
#include "ebox_fixture.h"
#include "hw/ebox.h"
#include "hw/sata.h"

using namespace ebox_test;
using bren::sandbox::LogRecord;
using bren::sandbox::Root;
using bren::sandbox::RunResult;
using Texts = std::vector<std::string>;

namespace {

const std::string kOnPort1 = "pciepath=0000:00:14.0\nport_no=1\nerror_handle=no\n";

// Hosts 2, 7 and 3 share pciepath and port_no and differ in EMID, so they form one unit; host 3
// names another sata_host. Host 4 sits on a connector that leads to no unit, and host 10 gives no
// port_no. target0 has a full info file under a name that is not a host's and must not show up as
// a unit.
void Machine(Root &root) {
    Bios(root);
    root.File("/var/run/model.dtb", Model());
    Disk(root, "sata1", UnitDisk(0, 0));
    Disk(root, "sata2", UnitDisk(0, 1));
    Disk(root, "sata6", UnitDisk(1, 0));
    Disk(root, "sata7", UnitDisk(2, 0));
    Disk(root, "sata3", "pciepath=0000:00:12.0\nata_port_no=1\n");
    Disk(root, "sata9", "pciepath=0000:00:14.0\nunique=Gannet\n");
    Host(root, 1, Info("0x3726", "", "Avocet"));
    Host(root, 2, Info("0x3726", "0", "Gannet", kOnPort1 + "sata_host=ata3\ndeepsleep_support=yes\n"));
    Host(root, 7, Info("0x3726", "1", "Gannet", kOnPort1 + "sata_host=ata3\n"));
    Host(root, 3, Info("0x3726", "2", "Gannet", kOnPort1 + "sata_host=ata9\n"));
    Host(root, 4, Info("0x3726", "3", "Gannet", "pciepath=0000:00:16.0\nport_no=4\nsata_host=ata7\n"));
    Host(root, 10, Info("0x9705", "0", "Siskin", "pciepath=0000:00:15.0\nsata_host=ata5\nerror_handle=no\n"));
    root.File("/sys/class/scsi_host/target0/bren_pm_info", Info("0x3726", "0", "Gannet"));
}

// Gives an empty result for a null list as well as for one without items.
Texts Disks(const SzList *list) {
    Texts out;
    for (int i = 0; list && i < list->nItem; ++i) out.push_back(BLIBCSzListGet(list, i));
    return out;
}

}  // namespace

// The index and list lookups return 0 for success and -1 for failure, unlike the handle calls,
// which return 1 and 0.
SANDBOX_TEST(EBoxLookup, UnitIndexAndDiskLists, Machine) {
    InstallFakes();
    uint32_t index = 0;
    ASSERT_EQ(BRENEBoxInfoGet(HostDir(2).c_str(), &index), 0);
    EXPECT_EQ(index, 1u);
    // Without port_no the host is looked up on port 0.
    ASSERT_EQ(BRENEBoxInfoGet("/sys/class/scsi_host/host10/bren_pm_info", &index), 0);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(BRENEBoxIndexGet("0000:00:12.0", 1, &index), -1);  // an internal bay
    EXPECT_EQ(BRENEBoxIndexGet("0000:00:14.0", 2, &index), -1);
    EXPECT_EQ(BRENEBoxIndexGet("0000:00:14.0", -1, &index), -1);
    ASSERT_EQ(BRENEBoxDevIndexGet("sata1", &index), 0);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(BRENEBoxDevIndexGet("sata9", &index), -1);  // no ata_port_no

    char buf[128] = "stale";
    ASSERT_EQ(BRENEBoxDevListGetByPort(1, 0, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "/dev/sata1,/dev/sata2");
    ASSERT_EQ(BRENEBoxDevListGetByPort(1, 1, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "/dev/sata6");
    // A known connector without disks is a success with an empty list, which must overwrite the
    // old text in buf. The unknown unit 7 below is an error.
    ASSERT_EQ(BRENEBoxDevListGetByPort(2, 0, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    // A short buffer is no error: 8 bytes hold 7 characters and the terminator, so the list is cut
    // inside a name and 0 is still returned.
    ASSERT_EQ(BRENEBoxDevListGetByPort(1, 0, buf, 8), 0);
    EXPECT_STREQ(buf, "/dev/sa");
    EXPECT_EQ(BRENEBoxDevListGetByPort(7, 0, buf, sizeof buf), -1);  // no such connector

    InstallFakes();
    BRENEBoxHandle h;
    // Host 7 has EMID 1, so its own part of the unit is sata6 alone.
    ASSERT_EQ(BRENEBoxHandleGet(HostDir(7).c_str(), &h, 7), 1);
    ASSERT_EQ(BRENEBoxHostDiskPathGet(&h, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "/dev/sata6");

    char name[32] = {0};
    EXPECT_EQ(BRENEBoxDiskEboxNameGet("sata2", name, sizeof name), 1);
    EXPECT_STREQ(name, "Gannet-1");
    EXPECT_EQ(BRENEBoxDiskEboxNameGet("sata3", name, sizeof name), -1);
}

SANDBOX_TEST(EBoxLookup, ModelSlotsAndCompatibility, Machine) {
    int count = -1;
    ASSERT_EQ(BRENEBoxUnitMaxDiskCountGet("Heron", &count), 0);
    EXPECT_EQ(count, 12);
    // A model that the file does not list is a success with 0 disks, and the 12 from the call
    // before is overwritten. A missing file gives -1, as NoModelFile shows.
    ASSERT_EQ(BRENEBoxUnitMaxDiskCountGet("Nope", &count), 0);
    EXPECT_EQ(count, 0);
    uint32_t value = 0;
    // Slots count from 1. Slot 7 of Gannet is on EMID 1, link 2; slot 13, a wrong key and an
    // unlisted model all give -1.
    ASSERT_EQ(BRENEBoxPmpSlotInfoGet("Gannet", 7, "EMID", &value), 0);
    EXPECT_EQ(value, 1u);
    ASSERT_EQ(BRENEBoxPmpSlotInfoGet("Gannet", 7, "pmp_link", &value), 0);
    EXPECT_EQ(value, 2u);
    EXPECT_EQ(BRENEBoxPmpSlotInfoGet("Gannet", 13, "EMID", &value), -1);
    EXPECT_EQ(BRENEBoxPmpSlotInfoGet("Gannet", 1, "nope", &value), -1);
    EXPECT_EQ(BRENEBoxPmpSlotInfoGet("Nope", 1, "EMID", &value), -1);
    EXPECT_EQ(BRENEBoxIsCompatible("Gannet"), 3);
    EXPECT_EQ(BRENEBoxIsCompatible("Heron"), 4);
    EXPECT_EQ(BRENEBoxIsCompatible("Avocet"), -1);
    EXPECT_EQ(BRENEBoxIsCompatible(nullptr), -1);
}

SANDBOX_TEST(EBoxLookup, NoModelFile) {
    int count = 0;
    uint32_t value = 0;
    EXPECT_EQ(BRENEBoxUnitMaxDiskCountGet("Heron", &count), -1);
    EXPECT_EQ(BRENEBoxPmpSlotInfoGet("Heron", 1, "EMID", &value), -1);
    EXPECT_EQ(BRENEBoxIsCompatible("Heron"), -1);
}

SANDBOX_TEST(EBoxEnum, JoinsPortMultipliersIntoUnits, Machine) {
    InstallFakes();
    BRENEBoxHostInfo *list = nullptr;
    // The return value counts units, not hosts: five hosts have an EMID, but three of them join
    // into one unit and host 4 belongs to none, which leaves two.
    ASSERT_EQ(BRENEBoxInfoEnum(&list), 2);
    ASSERT_NE(list, nullptr);
    // alphasort: host10 comes before host2.
    BRENEBoxHostInfo *siskin = list;
    BRENEBoxHostInfo *gannet = list->pNext;
    ASSERT_NE(gannet, nullptr);
    EXPECT_EQ(gannet->pNext, nullptr);
    EXPECT_EQ(siskin->hostIndex, 10u);
    EXPECT_EQ(siskin->unitIndex, 2u);
    EXPECT_TRUE(Disks(siskin->pslDisk).empty());
    EXPECT_EQ(gannet->hostIndex, 2u);
    EXPECT_EQ(gannet->unitIndex, 1u);
    EXPECT_EQ(gannet->bDeepSleep, 1);
    EXPECT_STREQ(gannet->szVendorId, "0x1095");
    EXPECT_STREQ(gannet->szPath, "/sys/class/scsi_host/host2/");
    // The disks of all three chips in EMID order: two from EMID 0, then one each from 1 and 2.
    EXPECT_EQ(Disks(gannet->pslDisk), (Texts{"/dev/sata1", "/dev/sata2", "/dev/sata6", "/dev/sata7"}));
    std::vector<uint32_t> chain;
    // The unit handle heads the chain but is no chip itself, so the walk starts at its pNext.
    for (BRENEBoxHandle *c = gannet->handle.pNext; c; c = c->pNext) chain.push_back(c->hostIndex);
    // EMID order 0, 1, 2; host3 found its unit through port_no; host4 has none.
    EXPECT_EQ(chain, (std::vector<uint32_t>{2, 7, 3}));
    EXPECT_EQ(gannet->handle.MaxDiskGet, BRENEBoxUnitDiskCountGet);

    BRENEBoxHandle *u = &gannet->handle;
    EXPECT_STREQ(u->UniqueGet(u), "Brenmoor-Gannet");
    // 12 is the count for the whole unit; the table behind BRENEBoxModelMaxDiskGet gives 3 for the
    // same name.
    EXPECT_EQ(u->MaxDiskGet(u), 12);
    char buf[256] = "";
    ASSERT_EQ(u->DiskPathGet(u, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "/dev/sata1,/dev/sata2,/dev/sata6,/dev/sata7");
    EXPECT_EQ(u->LedDiskLight(u, 1), 1);  // no 3xxx chip has the slot
    EXPECT_EQ(u->Wait(u), 1);
    EXPECT_EQ(u->Signal(u), 1);
    EXPECT_EQ(u->IsSupportPowerBtnDisable(u), 0);
    int flag = 5;
    EXPECT_EQ(u->ErrorProcessGet(u, &flag), 1);
    EXPECT_EQ(flag, 0);

    // Disk index 6 is slot 7 of the model: served by EMID 1 on link 2.
    Chip(7, false).regs = {{6, 0x0}, {4, 0x0}, {5, 0x0}};
    // Gives host 2 a fake as well, so that its empty write list below proves the call went to host
    // 7.
    Chip(2, false);
    ASSERT_EQ(u->LedDiskStatusControl(u, 4, 6), 1);
    ASSERT_FALSE(gChips[7].writes.empty());
    // The last text alone is compared, since reading a status also sends commands to the chip.
    EXPECT_EQ(gChips[7].writes.back(), "0x4");
    EXPECT_TRUE(gChips[2].writes.empty());
    EXPECT_EQ(u->LedDiskStatusControl(u, 4, 12), 0);  // slot 13 does not exist

    // Frees the list, so siskin, gannet and u must not be used after this.
    BRENEBoxInfoListFree(list);
}

SANDBOX_TEST(EBoxEnum, NoUnitLeavesTheListEmpty, [](Root &root) {
    Bios(root);
    // The empty EMID keeps this host from forming a unit, and target0 is no host at all.
    Host(root, 1, Info("0x3726", "", "Avocet"));
    root.File("/sys/class/scsi_host/target0/x", "");
}) {
    InstallFakes();
    BRENEBoxHostInfo *list = nullptr;
    // No unit is not an error: 0 comes back and the list stays null. A null output pointer gives
    // -1.
    EXPECT_EQ(BRENEBoxInfoEnum(&list), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(BRENEBoxInfoEnum(nullptr), -1);
}

// No disk at all in the machine: the unit is still there, with none.
SANDBOX_TEST(EBoxEnum, UnitWithoutDisksOnADisklessMachine, [](Root &root) {
    Bios(root);
    root.File("/var/run/model.dtb", Model());
    Host(root, 2, Info("0x3726", "0", "Gannet", kOnPort1 + "sata_host=ata3\n"));
}) {
    InstallFakes();
    char buf[64] = "stale";
    ASSERT_EQ(BRENEBoxDevListGetByPort(1, 0, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    BRENEBoxHostInfo *list = nullptr;
    ASSERT_EQ(BRENEBoxInfoEnum(&list), 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->hostIndex, 2u);
    EXPECT_TRUE(Disks(list->pslDisk).empty());
    BRENEBoxInfoListFree(list);
}

SANDBOX_TEST(EBoxEnum, NoHostDirectory) {
    // A host directory that does not exist gives -1, while one without units gives 0.
    BRENEBoxHostInfo *list = nullptr;
    EXPECT_EQ(BRENEBoxInfoEnum(&list), -1);
}

// Unit operations over hand-built chains.
namespace {

// The stubs follow the slots' convention: 1 with the output written for success, 0 for failure.
// PartEmpty, Busy and Idle use the comma operator to write first and then return 1.
int PartA(BRENEBoxHandle *, char *b, int n) { return std::snprintf(b, n, "/dev/sata1,/dev/sata2") > 0; }
int PartB(BRENEBoxHandle *, char *b, int n) { return std::snprintf(b, n, "/dev/sata6") > 0; }
int PartEmpty(BRENEBoxHandle *, char *b, int) { return (b[0] = '\0', 1); }
int Three(BRENEBoxHandle *) { return 3; }
int Busy(BRENEBoxHandle *, int *f) { return (*f = 1, 1); }
int Idle(BRENEBoxHandle *, int *f) { return (*f = 0, 1); }
int Broken(BRENEBoxHandle *, int *) { return 0; }

}  // namespace

TEST(EBoxUnitOps, DiskListJoinsTheChainAndCutsAtTheBuffer) {
    // The chip with the empty part sits in the middle, where a careless join would leave a doubled
    // comma.
    BRENEBoxHandle u{}, a{}, e{}, b{};
    u.pNext = &a;
    a.pNext = &e;
    e.pNext = &b;
    a.DiskPathGet = PartA;
    e.DiskPathGet = PartEmpty;
    b.DiskPathGet = PartB;
    a.MaxDiskGet = e.MaxDiskGet = b.MaxDiskGet = Three;
    char buf[64] = "";
    ASSERT_EQ(BRENEBoxUnitDiskPathGet(&u, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "/dev/sata1,/dev/sata2,/dev/sata6");
    // 16 bytes hold 15 characters, so the joined list ends after the second /dev and the call
    // still returns 1.
    char small[16] = "";
    ASSERT_EQ(BRENEBoxUnitDiskPathGet(&u, small, sizeof small), 1);
    EXPECT_STREQ(small, "/dev/sata1,/dev");
    b.MaxDiskGet = nullptr;  // no size for the part: the list fails
    EXPECT_EQ(BRENEBoxUnitDiskPathGet(&u, buf, sizeof buf), 0);
}

// One busy chip makes the unit busy, even behind an idle one. A chip that cannot answer fails the
// whole query, although b would still report busy.
TEST(EBoxUnitOps, ErrorStateOverTheChain) {
    BRENEBoxHandle u{}, a{}, b{};
    u.pNext = &a;
    a.pNext = &b;
    a.ErrorProcessGet = Idle;
    b.ErrorProcessGet = Busy;
    int flag = 0;
    EXPECT_EQ(BRENEBoxUnitErrorProcessGet(&u, &flag), 1);
    EXPECT_EQ(flag, 1);
    a.ErrorProcessGet = Broken;
    EXPECT_EQ(BRENEBoxUnitErrorProcessGet(&u, &flag), 0);
    EXPECT_EQ(BRENEBoxUnitErrorProcessGet(&u, nullptr), 0);
}

TEST(EBoxUnitOps, DefaultsWithoutChipOrSlot) {
    BRENEBoxHandle empty{};
    BRENEBoxHandle bare{}, chip{};
    bare.pNext = &chip;
    uint32_t v = 0;
    // Three ways to have nothing to call: no unit, a unit without chips, and a chip whose slots
    // are empty. The cast gives the braced list a single element type.
    for (BRENEBoxHandle *u : {static_cast<BRENEBoxHandle *>(nullptr), &empty, &bare}) {
        // Without a map to ask, the number comes back unchanged.
        EXPECT_EQ(BRENEBoxUnitGpioIndexMap(u, 17), 17u);
        EXPECT_EQ(BRENEBoxUnitReadGpio(u, 4, &v), 0);
        EXPECT_EQ(BRENEBoxUnitWriteGpio(u, 1), 0);
        EXPECT_EQ(BRENEBoxUnitIsPowerOn(u, nullptr), -1);
        EXPECT_EQ(BRENEBoxUnitWhichFanErr(u, nullptr), -1);
        EXPECT_EQ(BRENEBoxUnitFanSpeedGet(u), 1);
        EXPECT_STREQ(BRENEBoxUnitUniqueGet(u), "Unknown");
        EXPECT_EQ(BRENEBoxUnitPowerControl(u, 1), 0);
        EXPECT_EQ(BRENEBoxUnitFanCountGet(u), -1);
        EXPECT_EQ(BRENEBoxUnitPsuBuzzerMute(u), -1);
        EXPECT_EQ(BRENEBoxUnitSwitchModeGet(u), -1);
        EXPECT_EQ(BRENEBoxUnitLedDiskStatusAllControl(u, 4), 0);
    }
    // From here on the three ways differ. A chip without the LED slot counts as nothing to do and
    // gives 1, while a null unit is a failure and gives 0.
    EXPECT_EQ(BRENEBoxUnitDeepSleepLedCtl(nullptr, 1), 0);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_EQ(BRENEBoxUnitDeepSleepLedCtl(&bare, 1), 1);
    EXPECT_EQ(BRENEBoxUnitRedundantPowerStatGet(&empty, &v), -1);
    EXPECT_EQ(BRENEBoxUnitRedundantPowerStatGet(&bare, &v), 0);
    EXPECT_EQ(BRENEBoxUnitRedundantPowerStatGet(&bare, nullptr), -1);
    EXPECT_EQ(BRENEBoxUnitIsSupportPowerBtnDisable(&empty), -1);
    EXPECT_EQ(BRENEBoxUnitIsSupportPowerBtnDisable(&bare), 0);
    EXPECT_EQ(BRENEBoxUnitLedDiskLight(nullptr, 1), 0);
    EXPECT_EQ(BRENEBoxUnitLedDiskLight(&bare, 1), 1);
}

namespace {

// Goes into the Wait slot to act as a lock that cannot be taken.
int Refuse(BRENEBoxHandle *) { return 0; }

}  // namespace

SANDBOX_TEST(EBoxLog, MessagesOfTheFamily,
             [](Root &root) {
                 Machine(root);
                 // Host 5 has a wrong error_handle value and host 6 an empty one. Both still get a
                 // handle; it is the query for the state that fails and logs.
                 Host(root, 5, Info("0x3726", "0", "Avocet", "error_handle=maybe\n"));
                 Host(root, 6, Info("0x3726", "0", "Avocet", "error_handle=\n"));
             },
             [](const RunResult &r, Root &) {
                 EXPECT_TRUE(r.HasLog("value of [error_handle] is [maybe]. Not right")) << r.Describe();
                 EXPECT_TRUE(r.HasLog("value of [error_handle] is []. Not right")) << r.Describe();
                 EXPECT_TRUE(r.HasLog("This function should not be called!!!")) << r.Describe();
                 EXPECT_TRUE(r.HasLog("This function should not be called!!!.")) << r.Describe();
                 // Disk index 12 is logged as led index 13, because slots count from 1.
                 EXPECT_TRUE(r.HasLog("Failed to get EMID for led index 13")) << r.Describe();
                 // Host 0 is the zeroed index of the empty chip that a fresh unit handle carries.
                 EXPECT_TRUE(r.HasLog("Failed to get Unique of host 0")) << r.Describe();
                 EXPECT_TRUE(r.HasLog("Wait fail")) << r.Describe();
                 EXPECT_TRUE(r.HasLogContaining("ebox/ebox_is_compatible.cpp(")) << r.Describe();
                 EXPECT_TRUE(r.HasLogContaining("): Invalid arguments!")) << r.Describe();
             }) {
    InstallFakes();
    BRENEBoxHandle h;
    ASSERT_EQ(BRENEBoxHandleGet(HostDir(5).c_str(), &h, 5), 1);
    int flag = 0;
    EXPECT_EQ(BRENEBoxHostInfoErrorProcessGet(&h, &flag), 0);
    ASSERT_EQ(BRENEBoxHandleGet(HostDir(6).c_str(), &h, 6), 1);
    EXPECT_EQ(BRENEBoxHostInfoErrorProcessGet(&h, &flag), 0);
    BRENEBoxHandle u;
    ASSERT_EQ(BRENEBoxUnitHandleGet(HostDir(2).c_str(), &u, 2), 1);
    EXPECT_EQ(BRENEBoxUnitWait(&u), 1);
    EXPECT_EQ(BRENEBoxUnitSignal(&u), 1);
    EXPECT_EQ(BRENEBoxUnitLedDiskStatusControl(&u, 4, 12), 0);
    char buf[32];
    EXPECT_EQ(BRENEBoxHostInfoDeviceUniqueGet(u.pNext, buf, sizeof buf), 0);  // the empty chip
    // Replacing the slot makes the access return 0 and log Wait fail.
    h.Wait = Refuse;
    uint32_t v = 0;
    EXPECT_EQ(BRENEBoxGpioInfoGet(4, &h, &v, 1), 0);
    EXPECT_EQ(BRENEBoxIsCompatible(nullptr), -1);
    std::free(u.pNext);
}

// A node name longer than the walk reads is passed over; the lookup that met
// it logs it under its own name.
SANDBOX_TEST(EBoxLog, UnreadableNodeNameIsLoggedByTheLookup,
             [](Root &root) {
                 // The name has 38 characters. It stands ahead of Heron and again ahead of its
                 // slot, so a lookup that gave up at the first unreadable name would find nothing.
                 const std::string kLong = "a_node_name_longer_than_the_walk_reads";
                 const std::string heron = "Heron { " + kLong + " { }; " + PmpSlot(1, 0, 3) + "};\n";
                 root.File("/var/run/model.dtb", CompileDts("/dts-v1/;\n/ {\n" + kLong + " { };\n" + heron + "};\n"));
             },
             [](const RunResult &r, Root &) {
                 // Each lookup meets the long name twice: at the top and below the model.
                 std::map<std::string, int> seen;
                 // The text before the first colon is the source file that logged, so the map
                 // counts the messages for each lookup apart.
                 for (const LogRecord &rec : r.logs) {
                     const size_t colon = rec.message.find(':');
                     if (rec.text == "Failed to get fdt name." && colon != std::string::npos) {
                         ++seen[rec.message.substr(0, colon)];
                     }
                 }
                 const std::map<std::string, int> want = {{"ebox/ebox_unit_max_disk_count_get.cpp", 2},
                                                          {"ebox/ebox_pmp_slot_info_get.cpp", 2}};
                 EXPECT_EQ(seen, want) << r.Describe();
             }) {
    int count = 0;
    // The long node is not counted as a slot, which leaves 1.
    EXPECT_EQ(BRENEBoxUnitMaxDiskCountGet("Heron", &count), 0);
    EXPECT_EQ(count, 1);
    uint32_t value = 0;
    EXPECT_EQ(BRENEBoxPmpSlotInfoGet("Heron", 1, "pmp_link", &value), 0);
    EXPECT_EQ(value, 3u);
}
