/*
 * Drives the GPIO calls of both chip families against faked chips and checks the command texts
 * sent as well as the answers. Hosts writes the host entries, Make turns one into a filled handle,
 * and a test then sets status values in gChips and calls the API on that handle. A status without
 * a value in gChips acts as one the chip does not answer. The command file and table tests build a
 * bare handle by hand or pass none.
 */
#include <sys/sem.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error.h"
#include "ebox_fixture.h"
#include "hw/ebox.h"

using namespace ebox_test;
using bren::sandbox::Root;
using Texts = std::vector<std::string>;

namespace {

const std::string kNo = "error_handle=no\n";
const std::string kYes = "error_handle=yes\n";

// The second Info argument is the EMID: host 9 has 1, which makes it a further chip that reports
// through other status numbers. Hosts 12 and 13 repeat Petrel and Siskin with error handling
// switched on.
void Hosts(Root &root) {
    Bios(root);
    Host(root, 4, Info("0x3726", "0", "Avocet", kNo));
    Host(root, 5, Info("0x3726", "0", "Petrel", kNo));
    Host(root, 7, Info("0x9705", "0", "Wigeon", kNo));
    Host(root, 9, Info("0x3726", "1", "Gannet", kNo));
    Host(root, 11, Info("0x9705", "0", "Siskin", kNo));
    Host(root, 12, Info("0x3726", "0", "Petrel", kYes));
    Host(root, 13, Info("0x9705", "0", "Siskin", kYes));
    Host(root, 14, Info("0x3826", "0", "Bittern", kNo));
}

// Fakes and chip are put in place before the handle is fetched. EXPECT is used because an ASSERT
// returns without a value and cannot stand in a function that returns a handle.
BRENEBoxHandle Make(int host, bool is9705) {
    InstallFakes();
    Chip(host, is9705);
    BRENEBoxHandle h;
    EXPECT_EQ(BRENEBoxHandleGet(HostDir(host).c_str(), &h, host), 1) << host;
    return h;
}

}  // namespace

TEST(EBoxGpio, CommandFileGetsHexTextAndValueIsReadAsHex) {
    const std::string dir = std::string(BREN_TEST_BINARY_DIR) + "/ebox-gpio-file";
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
    BRENEBoxHandle h;
    std::memset(&h, 0, sizeof h);
    std::snprintf(h.szGpioPath, sizeof h.szGpioPath, "%s/bren_pm_gpio", dir.c_str());
    ASSERT_EQ(BRENEBoxGpioCmdWrite(&h, 0x200), 1);
    FILE *fp = std::fopen(h.szGpioPath, "r");
    ASSERT_NE(fp, nullptr);
    char text[32] = {0};
    // fgets would keep a newline, so the comparison also proves that the command is written
    // without one.
    ASSERT_NE(std::fgets(text, sizeof text, fp), nullptr);
    std::fclose(fp);
    EXPECT_STREQ(text, "0x200");

    // Reading expects another form than writing: a key, then the number. 0x1F has to come out as
    // 31, which a decimal reading would not give.
    fp = std::fopen(h.szGpioPath, "w");
    std::fputs("gpio=0x1F\n", fp);
    std::fclose(fp);
    uint32_t value = 0;
    ASSERT_EQ(bren::ebox::GpioValueRead(&h, &value), 1);
    EXPECT_EQ(value, 0x1Fu);

    std::snprintf(h.szGpioPath, sizeof h.szGpioPath, "%s/missing/bren_pm_gpio", dir.c_str());
    EXPECT_EQ(BRENEBoxGpioCmdWrite(&h, 1), 0);
}

// A 3xxx read sends one command, the mapped status number: 4 gives 0x200. A 9705 access sends
// three. For GPIO 18 the base 0x800 goes out as 0xb00, 0x900, 0xb00, so 0x200 drops in the middle;
// a write of 0x1010 gives 0x1310, 0x1210, 0x1310, so there 0x100 drops. The order of the texts is
// part of the check.
SANDBOX_TEST(EBoxGpio, CommandSequencesOfBothFamilies, Hosts) {
    BRENEBoxHandle a = Make(4, false);
    gChips[4].regs[4] = 0x18;
    uint32_t v = 0;
    ASSERT_EQ(BRENEBoxGpioInfoGet(4, &a, &v, 1), 1);
    EXPECT_EQ(v, 0x18u);
    EXPECT_EQ(gChips[4].writes, (Texts{"0x200"}));
    EXPECT_EQ(BRENEBoxGpioInfoGet(0, &a, &v, 1), 0);

    BRENEBoxHandle s = Make(11, true);
    gChips[11].regs[18] = 0x20;
    ASSERT_EQ(BRENEBoxGpioInfoGet(18, &s, &v, 1), 1);
    EXPECT_EQ(v, 0x20u);
    EXPECT_EQ(gChips[11].writes, (Texts{"0xb00", "0x900", "0xb00"}));
    gChips[11].writes.clear();
    ASSERT_EQ(BRENEBoxGpioInfoSet(&s, 0x1010, 1), 1);
    EXPECT_EQ(gChips[11].writes, (Texts{"0x1310", "0x1210", "0x1310"}));
    // The lock is given back after each access.
    EXPECT_EQ(semctl(s.Semid, 0, GETVAL), 1);

    // Wigeon's GPIO 20 lines are crosswise, both ways.
    BRENEBoxHandle w = Make(7, true);
    // Reading swaps bits 0 and 1, so raw 0x1 arrives as 0x2. Writing swaps bits 2 and 3: 0x1004
    // becomes 0x1008, and with 0x300 added 0x1308.
    gChips[7].regs[20] = 0x1;
    ASSERT_EQ(BRENEBoxGpioInfoGet(20, &w, &v, 1), 1);
    EXPECT_EQ(v, 0x2u);
    gChips[7].writes.clear();
    ASSERT_EQ(BRENEBoxGpioInfoSet(&w, 0x1004, 1), 1);
    EXPECT_EQ(gChips[7].writes, (Texts{"0x1308", "0x1208", "0x1308"}));
    // A register the chip does not answer is a failed read with 0x2A00.
    ASSERT_EQ(BRENEBoxGpioInfoGet(19, &w, &v, 1), 0);
    EXPECT_EQ(BLIBCErrGet(), 0x2A00);
}

// A status passed by pointer is judged as given; nullptr makes the call read the chip, which has
// no values yet and so yields -1.
SANDBOX_TEST(EBoxGpio, ThreeXxxStatusQueries, Hosts) {
    BRENEBoxHandle h = Make(4, false);
    auto &regs = gChips[4].regs;
    const uint32_t on = 0x0, off = 0x2;
    EXPECT_EQ(BRENEBox3xxxIsPowerOn(&h, &on), 1);
    EXPECT_EQ(BRENEBox3xxxIsPowerOn(&h, &off), 0);
    EXPECT_EQ(BRENEBox3xxxIsPowerOn(&h, nullptr), -1);  // status 4 unreadable
    EXPECT_EQ(BRENEBox3xxxFanErrGet(&h, &off), 0);
    // Bit 0x1 is the fan fault and bit 0x2 means switched off. A fault counts only while the unit
    // is on, so 0x3 reports none.
    const uint32_t stalled = 0x1, both = 0x3;
    EXPECT_EQ(BRENEBox3xxxFanErrGet(&h, &stalled), 1);
    EXPECT_EQ(BRENEBox3xxxFanErrGet(&h, &both), 0);
    EXPECT_EQ(BRENEBox3xxxFanErrGet(&h, nullptr), -1);

    // Bits 0x20 and 0x40 become mask bits 0 and 1, so 0x60 gives two supplies and mask 3, and 0x40
    // gives one and mask 2. A fan fault (0x1) and a unit that is off (0x2) both give speed 1.
    struct Case {
        uint32_t s4;
        int speed, psu;
        uint32_t mask;
    } cases[] = {{0x0, 6, 0, 0}, {0x1, 1, 0, 0}, {0x8, 4, 0, 0}, {0x2, 1, 0, 0}, {0x60, 6, 2, 3}, {0x40, 6, 1, 2}};
    for (const Case &c : cases) {
        regs[4] = c.s4;
        EXPECT_EQ(BRENEBox3xxxFanSpeedGet(&h), c.speed) << c.s4;
        // Starts at 9 so that an expected 0 proves the call wrote it.
        uint32_t mask = 9;
        EXPECT_EQ(BRENEBox3xxxRedundantPowerStatGet(&h, &mask), c.psu) << c.s4;
        EXPECT_EQ(mask, c.mask) << c.s4;
    }
    regs[4] = 0x18;
    regs[3] = 0x4;    // on, disk LED 0
    regs[5] = 0x1C;   // button disabled, RAID-ready LED bits
    uint32_t out = 0;
    ASSERT_EQ(BRENEBox3xxxAllInputInfoGet(&h, &out), 1);
    EXPECT_EQ(out, 0x9C21u);
    regs[3] = 0x6;  // switched off: the word cannot be rebuilt
    EXPECT_EQ(BRENEBox3xxxAllInputInfoGet(&h, &out), 0);

    // A further Gannet chip reports its outputs in status 6.
    BRENEBoxHandle g = Make(9, false);
    // The assignment replaces the whole map, so status 3 has no value; the word is still built,
    // and 0x8 in status 6 comes out as 0x2.
    gChips[9].regs = {{6, 0x8}, {4, 0}, {5, 0}};
    ASSERT_EQ(BRENEBox3xxxAllInputInfoGet(&g, &out), 1);
    EXPECT_EQ(out, 0x2u);
}

// Three equal commands show that status 6 (0x300) is sampled three times for one answer. An
// unreadable status gives -1, kept apart from 0 for a unit that is off.
SANDBOX_TEST(EBoxGpio, MultiFanTestSamplesAndRenumbers, Hosts) {
    BRENEBoxHandle p = Make(5, false);
    gChips[5].regs[6] = 0x4;  // fan 0 faulty, unit on
    EXPECT_EQ(BRENEBox3xxxWhichFanErr(&p, nullptr), 0x4);
    EXPECT_EQ(gChips[5].writes, (Texts{"0x300", "0x300", "0x300"}));
    gChips[5].regs[6] = 0x6;  // off
    EXPECT_EQ(BRENEBox3xxxWhichFanErr(&p, nullptr), 0);
    gChips[5].regs.clear();
    EXPECT_EQ(BRENEBox3xxxWhichFanErr(&p, nullptr), -1);
}

SANDBOX_TEST(EBoxGpio, NineSevenOhFiveStatusQueries, Hosts) {
    BRENEBoxHandle h = Make(11, true);
    auto &regs = gChips[11].regs;
    regs[18] = 0x20 | 0x40 | 0x80 | 0x2;  // on, both supplies flagged, fan 1
    regs[19] = 0x1;
    regs[20] = 0x20;
    EXPECT_EQ(BRENEBox9705IsPowerOn(&h, nullptr), 1);
    EXPECT_EQ(BRENEBox9705WhichFanErr(&h, nullptr), 0x2);
    // The low two bits of status 20 are 0 here, which would mean speed 6 in the table below; the
    // fan bit in status 18 overrides them.
    EXPECT_EQ(BRENEBox9705FanSpeedGet(&h), 1);  // a fan fault wins
    uint32_t mask = 0;
    EXPECT_EQ(BRENEBox9705RedundantPowerStatGet(&h, &mask), 2);
    EXPECT_EQ(mask, 3u);
    EXPECT_EQ(BRENEBox9705IsPowerBtnDisabled(&h), 1);
    EXPECT_EQ(BRENEBox9705SwitchModeGet(&h), 1);
    regs[18] = 0x20;
    const int levels[] = {6, 5, 4, 1};
    for (uint32_t code = 0; code < 4; ++code) {
        regs[20] = code;
        EXPECT_EQ(BRENEBox9705FanSpeedGet(&h), levels[code]) << code;
    }
    regs[18] = 0x0;  // off: no fan test, no supply test
    EXPECT_EQ(BRENEBox9705WhichFanErr(&h, nullptr), 0);
    EXPECT_EQ(BRENEBox9705RedundantPowerStatGet(&h, &mask), 0);
    EXPECT_EQ(BRENEBox9705IsPowerOn(nullptr, nullptr), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
}

// No chip gets a value, yet hosts 12 and 13 answer with fixed ones, and their empty write lists
// prove that nothing was sent. The switch mode's -2 differs from the -1 that the silent chip of
// host 14 gives.
SANDBOX_TEST(EBoxGpio, ErrorHandlingAnswersFixedValuesWithoutHardware, Hosts) {
    BRENEBoxHandle a = Make(12, false);
    BRENEBoxHandle b = Make(13, true);
    BRENEBoxHandle c = Make(14, false);
    uint32_t mask = 0;
    EXPECT_EQ(BRENEBox3xxxIsPowerOn(&a, nullptr), 1);
    EXPECT_EQ(BRENEBox3xxxFanErrGet(&a, nullptr), 0);
    EXPECT_EQ(BRENEBox3xxxWhichFanErr(&a, nullptr), 0);
    EXPECT_EQ(BRENEBox3xxxFanSpeedGet(&a), 6);
    EXPECT_EQ(BRENEBox3xxxRedundantPowerStatGet(&a, &mask), 255);
    EXPECT_EQ(BRENEBox9705IsPowerOn(&b, nullptr), 1);
    EXPECT_EQ(BRENEBox9705WhichFanErr(&b, nullptr), 0);
    EXPECT_EQ(BRENEBox9705FanSpeedGet(&b), 6);
    EXPECT_EQ(BRENEBox9705RedundantPowerStatGet(&b, &mask), 255);
    EXPECT_EQ(BRENEBox9705IsPowerBtnDisabled(&b), 0);
    EXPECT_EQ(BRENEBox9705SwitchModeGet(&b), -2);
    EXPECT_EQ(BRENEBoxModelMaxDiskGet(&a), -1);
    EXPECT_EQ(BRENEBoxModelFanCountGet(&b), -1);
    EXPECT_TRUE(gChips[12].writes.empty());
    EXPECT_TRUE(gChips[13].writes.empty());
    // Not in error handling, but the chip answers nothing.
    EXPECT_EQ(BRENEBox3826IsPowerBtnDisabled(&c), -1);
    EXPECT_EQ(BRENEBox3826SwitchModeGet(&c), -1);
}

// The given name may be shorter than the table's but not longer: Brenmoor-Bitt finds
// Brenmoor-Bittern, while Brenmoor-GannetX finds nothing.
TEST(EBoxModel, TablesMatchLeadingPartsInTableOrder) {
    struct Case {
        const char *model;
        int disks, fans;
    } cases[] = {
        {"Brenmoor-Gannet", 3, 4}, {"Unknown", -1, -1}, {"Brenmoor-Bittern", 2, 1},
        {"Brenmoor-Bitt", 2, 1},   {"Brenmoor-Quail", 4, 3}, {"Brenmoor-GannetX", -1, -1},
        {"Brenmoor-Avocet", 5, 1}, {"Brenmoor-Kestrel", 5, 1}, {"Brenmoor-Lapwing", 5, 2},
        {"Brenmoor-Merlin", 5, 2}, {"Brenmoor-Fulmar", 4, 1}, {"Brenmoor-Osprey", 4, 1},
        {"Brenmoor-Jacana", 4, 3}, {"Brenmoor-Wigeon", 4, 3}, {"Brenmoor-Heron", 3, 4},
        {"Brenmoor-Petrel", 3, 4}, {"Brenmoor-Tanager", 3, 4}, {"Brenmoor-Ibis", 3, 3},
        {"Brenmoor-Vireo", 3, 4},  {"Brenmoor-Siskin", 3, 3}, {"Brenmoor-Curlew", 3, 2},
        {"Brenmoor-Egret", 3, 2},  {"Brenmoor-Nightjar", 3, 2},
    };
    // Static, because only a lambda without captures converts to the slot's plain function
    // pointer, and such a lambda can still read a static.
    static const char *current;
    BRENEBoxHandle h;
    std::memset(&h, 0, sizeof h);
    h.UniqueGet = [](BRENEBoxHandle *) { return current; };
    for (const Case &c : cases) {
        current = c.model;
        EXPECT_EQ(BRENEBoxModelMaxDiskGet(&h), c.disks) << c.model;
        EXPECT_EQ(BRENEBoxModelFanCountGet(&h), c.fans) << c.model;
    }
    h.UniqueGet = nullptr;
    EXPECT_EQ(BRENEBoxModelMaxDiskGet(&h), -1);
    EXPECT_EQ(BRENEBoxModelMaxDiskGet(nullptr), -1);
}

// The 3xxx value fits n * 0x80. The 9705 values fit (n - 16) * 0x400, so 20 gives 0x1000 and 30
// gives 0x3800; 15 and 31 lie outside the range and give 0xFF.
TEST(EBoxModel, IndexMapsOfBothFamilies) {
    EXPECT_EQ(BRENEBox3xxxGpioIndexMap(nullptr, 4), 0x200u);
    EXPECT_EQ(BRENEBox9705GpioIndexMap(nullptr, 16), 0x0u);
    EXPECT_EQ(BRENEBox9705GpioIndexMap(nullptr, 20), 0x1000u);
    EXPECT_EQ(BRENEBox9705GpioIndexMap(nullptr, 30), 0x3800u);
    EXPECT_EQ(BRENEBox9705GpioIndexMap(nullptr, 15), 0xFFu);
    EXPECT_EQ(BRENEBox9705GpioIndexMap(nullptr, 31), 0xFFu);
}
