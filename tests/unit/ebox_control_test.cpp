#include <sys/sem.h>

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

void Hosts(Root &root) {
    Bios(root);
    Host(root, 4, Info("0x3726", "0", "Avocet", kNo));
    Host(root, 5, Info("0x3726", "0", "Petrel", kNo));
    Host(root, 11, Info("0x9705", "0", "Siskin", kNo));
    Host(root, 12, Info("0x3726", "0", "Petrel", "error_handle=yes\n"));
    Host(root, 13, Info("0x9705", "0", "Siskin", "error_handle=yes\n"));
    Host(root, 14, Info("0x3826", "0", "Bittern", kNo));
}

BRENEBoxHandle Make(int host, bool is9705) {
    InstallFakes();
    Chip(host, is9705);
    BRENEBoxHandle h;
    EXPECT_EQ(BRENEBoxHandleGet(HostDir(host).c_str(), &h, host), 1) << host;
    return h;
}

// The 3xxx output word 0x421 as the status registers show it.
void Word421(FakeChip &c) { c.regs = {{3, 0x4}, {4, 0x18}, {5, 0x0}}; }

Texts After(const Texts &all, size_t skip) { return Texts(all.begin() + static_cast<long>(skip), all.end()); }

}  // namespace

SANDBOX_TEST(EBoxControl, ThreeXxxReadModifyWrite, Hosts) {
    BRENEBoxHandle h = Make(4, false);
    FakeChip &c = gChips[4];
    struct Case {
        const char *what;
        int (*run)(BRENEBoxHandle *);
        const char *word;
    } cases[] = {
        {"fan 3", [](BRENEBoxHandle *x) { return BRENEBox3xxxFanControl(x, 3); }, "0x401"},
        {"fan 1", [](BRENEBoxHandle *x) { return BRENEBox3xxxFanControl(x, 1); }, "0x421"},
        {"fan 5", [](BRENEBoxHandle *x) { return BRENEBox3xxxFanControl(x, 5); }, "0x21"},
        {"fan 9", [](BRENEBoxHandle *x) { return BRENEBox3xxxFanControl(x, 9); }, "0x1"},
        {"raid 2", [](BRENEBoxHandle *x) { return BRENEBox3xxxLedRaidReadyControl(x, 2); }, "0x1421"},
        {"disk 2 on", [](BRENEBoxHandle *x) { return BRENEBox3xxxLedDiskStatusControl(x, 4, 2); }, "0x425"},
        {"disk 0 off", [](BRENEBoxHandle *x) { return BRENEBox3xxxLedDiskStatusControl(x, 3, 0); }, "0x420"},
        {"all on", [](BRENEBoxHandle *x) { return BRENEBox3xxxLedDiskStatusAllControl(x, 4); }, "0x43f"},
    };
    for (const Case &k : cases) {
        Word421(c);
        c.writes.clear();
        ASSERT_EQ(k.run(&h), 1) << k.what;
        // Status 3, 4 and 5 are read, then the whole word is written.
        EXPECT_EQ(c.writes, (Texts{"0x180", "0x200", "0x280", k.word})) << k.what;
    }
    EXPECT_EQ(semctl(h.Semid, 0, GETVAL), 1);

    // Refused requests touch nothing.
    c.writes.clear();
    EXPECT_EQ(BRENEBox3xxxFanControl(&h, 10), 0);
    EXPECT_EQ(BRENEBox3xxxLedRaidReadyControl(&h, 3), 0);
    EXPECT_EQ(BRENEBox3xxxLedDiskStatusControl(&h, 4, 5), 0);  // Avocet has 5 disks: 0 to 4
    EXPECT_EQ(BRENEBox3xxxLedDiskStatusAllControl(&h, 2), 0);
    EXPECT_TRUE(c.writes.empty());

    // A switched-off unit cannot have its word rebuilt.
    c.regs = {{3, 0x6}, {4, 0x0}, {5, 0x0}};
    EXPECT_EQ(BRENEBox3xxxFanControl(&h, 3), 0);
    EXPECT_EQ(c.writes, (Texts{"0x180"}));
    EXPECT_EQ(semctl(h.Semid, 0, GETVAL), 1);
}

SANDBOX_TEST(EBoxControl, PowerPressOnlyWhenTheStateDiffers, Hosts) {
    BRENEBoxHandle h = Make(4, false);
    FakeChip &c = gChips[4];
    c.regs[4] = 0x0;  // on
    EXPECT_EQ(BRENEBox3xxxPowerControl(&h, 1), 0);
    EXPECT_EQ(c.writes, (Texts{"0x200"}));
    c.writes.clear();
    EXPECT_EQ(BRENEBox3xxxPowerControl(&h, 0), 1);
    EXPECT_EQ(c.writes, (Texts{"0x200", "0x40", "0x0"}));

    BRENEBoxHandle s = Make(11, true);
    FakeChip &n = gChips[11];
    n.regs[18] = 0x0;  // off
    EXPECT_EQ(BRENEBox9705PowerControl(&s, 1), 1);
    EXPECT_EQ(After(n.writes, 9), (Texts{"0x1310", "0x1210", "0x1310", "0x1300", "0x1200", "0x1300"}));
    n.writes.clear();
    EXPECT_EQ(BRENEBox9705PowerControl(&s, 0), 0);
    EXPECT_EQ(n.writes.size(), 9u);  // three looks at GPIO 18 only
}

SANDBOX_TEST(EBoxControl, NineSevenOhFiveReadModifyWrite, Hosts) {
    BRENEBoxHandle h = Make(11, true);
    FakeChip &c = gChips[11];
    c.regs = {{17, 0x41}, {18, 0x20}, {20, 0x13}};
    struct Case {
        const char *what;
        int (*run)(BRENEBoxHandle *);
        uint32_t gpio;
        Texts writes;
    } cases[] = {
        {"raid 5", [](BRENEBoxHandle *x) { return BRENEBox9705LedRaidReadyControl(x, 5); }, 20,
         {"0x130f", "0x120f", "0x130f"}},
        {"fan 2", [](BRENEBoxHandle *x) { return BRENEBox9705FanControl(x, 2); }, 20, {"0x1302", "0x1202", "0x1302"}},
        {"disk 1 on", [](BRENEBoxHandle *x) { return BRENEBox9705LedDiskStatusControl(x, 4, 1); }, 17,
         {"0x743", "0x643", "0x743"}},
        {"all off", [](BRENEBoxHandle *x) { return BRENEBox9705LedDiskStatusAllControl(x, 3); }, 17,
         {"0x740", "0x640", "0x740"}},
        {"deep sleep", [](BRENEBoxHandle *x) { return BRENEBox9705DeepSleepLedCtl(x, 1); }, 17,
         {"0x7c1", "0x6c1", "0x7c1"}},
        {"disk light", [](BRENEBoxHandle *x) { return BRENEBox9705LedDiskLight(x, 1); }, 17,
         {"0x701", "0x601", "0x701"}},
        // off: the deep-sleep line low, the disk-light line high (both already so)
        {"deep sleep off", [](BRENEBoxHandle *x) { return BRENEBox9705DeepSleepLedCtl(x, 0); }, 17,
         {"0x741", "0x641", "0x741"}},
        {"disk light off", [](BRENEBoxHandle *x) { return BRENEBox9705LedDiskLight(x, 0); }, 17,
         {"0x741", "0x641", "0x741"}},
        {"button off", [](BRENEBoxHandle *x) { return BRENEBox9705PowerBtnDisableSet(x, 1); }, 20,
         {"0x1323", "0x1223", "0x1323"}},
    };
    for (const Case &k : cases) {
        c.writes.clear();
        ASSERT_EQ(k.run(&h), 1) << k.what;
        const size_t n = c.writes.size();
        ASSERT_GE(n, 6u) << k.what;
        // The line is read with its own strobe, then written with the address.
        EXPECT_EQ(c.writes[n - 6], k.gpio == 20 ? "0x1300" : "0x700") << k.what;
        EXPECT_EQ(After(c.writes, n - 3), k.writes) << k.what;
    }
    EXPECT_EQ(semctl(h.Semid, 0, GETVAL), 1);

    c.writes.clear();
    EXPECT_EQ(BRENEBox9705LedDiskStatusControl(&h, 4, 5), 0);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_EQ(BRENEBox9705LedRaidReadyControl(&h, 3), 0);
    EXPECT_EQ(BRENEBox9705FanControl(&h, 0), 0);
    EXPECT_TRUE(c.writes.empty());

    // The button is already disabled: nothing to write.
    c.regs[20] = 0x20;
    EXPECT_EQ(BRENEBox9705PowerBtnDisableSet(&h, 1), 1);
    EXPECT_EQ(c.writes.size(), 3u);
}

SANDBOX_TEST(EBoxControl, BuzzerPulsesAndButtonDisable, Hosts) {
    BRENEBoxHandle p = Make(5, false);
    FakeChip &c = gChips[5];
    Word421(c);
    ASSERT_EQ(BRENEBox3xxxPsuBuzzerMute(&p), 1);
    EXPECT_EQ(After(c.writes, 3), (Texts{"0x421", "0x2421", "0x421"}));

    BRENEBoxHandle s = Make(11, true);
    gChips[11].regs[17] = 0x25;
    ASSERT_EQ(BRENEBox9705PsuBuzzerMute(&s), 1);
    EXPECT_EQ(After(gChips[11].writes, 3),
              (Texts{"0x705", "0x605", "0x705", "0x725", "0x625", "0x725", "0x705", "0x605", "0x705"}));

    BRENEBoxHandle b = Make(14, false);
    FakeChip &d = gChips[14];
    Word421(d);
    ASSERT_EQ(BRENEBox3826PowerBtnDisableSet(&b, 1), 1);
    EXPECT_EQ(d.writes.back(), "0x8421");
    d.regs[5] = 0x10;  // already disabled
    d.writes.clear();
    EXPECT_EQ(BRENEBox3826PowerBtnDisableSet(&b, 1), 1);
    EXPECT_EQ(d.writes, (Texts{"0x280"}));
}

SANDBOX_TEST(EBoxControl, ErrorHandlingLeavesTheHardwareAlone, Hosts) {
    BRENEBoxHandle a = Make(12, false);
    BRENEBoxHandle b = Make(13, true);
    EXPECT_EQ(BRENEBox3xxxPowerControl(&a, 1), 1);
    EXPECT_EQ(BRENEBox3xxxLedRaidReadyControl(&a, 1), 1);
    EXPECT_EQ(BRENEBox3xxxLedDiskStatusControl(&a, 4, 0), 1);
    EXPECT_EQ(BRENEBox3xxxLedDiskStatusAllControl(&a, 4), 1);
    EXPECT_EQ(BRENEBox3xxxFanControl(&a, 1), 1);
    EXPECT_EQ(BRENEBox3xxxPsuBuzzerMute(&a), 1);
    EXPECT_EQ(BRENEBox3826PowerBtnDisableSet(&a, 1), 1);
    EXPECT_EQ(BRENEBox9705PowerControl(&b, 1), 1);
    EXPECT_EQ(BRENEBox9705LedRaidReadyControl(&b, 1), 1);
    EXPECT_EQ(BRENEBox9705LedDiskStatusControl(&b, 4, 0), 1);
    EXPECT_EQ(BRENEBox9705LedDiskStatusAllControl(&b, 4), 1);
    EXPECT_EQ(BRENEBox9705FanControl(&b, 1), 1);
    EXPECT_EQ(BRENEBox9705PsuBuzzerMute(&b), 1);
    EXPECT_EQ(BRENEBox9705PowerBtnDisableSet(&b, 1), 1);
    EXPECT_EQ(BRENEBox9705DeepSleepLedCtl(&b, 1), 0);
    EXPECT_EQ(BRENEBox9705LedDiskLight(&b, 1), 0);
    EXPECT_TRUE(gChips[12].writes.empty());
    EXPECT_TRUE(gChips[13].writes.empty());
}
