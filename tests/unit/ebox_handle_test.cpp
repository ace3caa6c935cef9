/*
 * Checks how handles are built and locked: which functions a host's handle gets, when a host is
 * refused, and how the semaphore of a host is created, taken and given back. Hosts supplies the
 * info texts, the handle calls read them, and Holds and AllSlotsEmpty inspect the slots. The
 * semctl defined here takes the place of the library's, so that gSetValFails can make one start of
 * a semaphore fail. The EBoxInfo tests write an info file of their own and call the getters on a
 * handle that carries only a path and an index.
 */
#include <dlfcn.h>
#include <sys/sem.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "core/error.h"
#include "ebox_fixture.h"
#include "hw/ebox.h"

using namespace ebox_test;
using bren::sandbox::Root;
using bren::sandbox::RunResult;

namespace {

// Hosts 1, 8 and 10 are the refused ones: an empty EMID, a chip number of neither family, and no
// chip number at all. Host 5 carries the numbers of both families. Hosts 2, 6 and 9 have an EMID
// above 0, which leaves more of their slots empty.
void Hosts(Root &root) {
    Bios(root);
    Host(root, 1, Info("3726", "", "Avocet"));
    Host(root, 2, Info("0x3726", "1", "Lapwing"));
    Host(root, 3, Info("0x3826", "0", "Bittern"));
    Host(root, 4, Info("0x3726", "0", "Avocet"));
    Host(root, 5, Info("3826-9705", "0", "Petrel"));
    Host(root, 6, Info("0x9705", "1", "Siskin"));
    Host(root, 7, Info("0x9705", "0", "Wigeon"));
    Host(root, 8, Info("0x1234", "0", "Avocet"));
    Host(root, 9, Info("0x3726", "2", "Gannet"));
    Host(root, 10, "vendorid=0x1095\nEMID=0\nUnique=Avocet\n");
    Host(root, 11, Info("0x9705", "0", "Vireo"));
    Host(root, 12, Info("0x9705", "0", "Siskin"));
}

// The 0xAB fill tells a handle that was left alone from one that was cleared. There is one static
// handle, so each call wipes what the last one returned.
BRENEBoxHandle *Fresh() {
    static BRENEBoxHandle h;
    std::memset(&h, 0xAB, sizeof h);
    return &h;
}

// Looks at the raw bytes from GpioIndexMap to the end of the struct, so it relies on the paths,
// index and Semid lying before that slot. A filled field placed after it would make this return
// false.
bool AllSlotsEmpty(const BRENEBoxHandle &h) {
    const char *p = reinterpret_cast<const char *>(&h.GpioIndexMap);
    const char *end = reinterpret_cast<const char *>(&h) + sizeof h;
    for (; p < end; ++p)
        if (*p) return false;
    return true;
}

// Checks that a handle holds `want` in one of its slots (nullptr: the slot
// stays empty).
using Slot = std::function<void(const BRENEBoxHandle &)>;

// type_identity keeps want out of the deduction: Fn comes from the member pointer alone, so
// nullptr and a function name both convert to the slot's type. The lambda stores szSlot as a
// pointer, which stays valid because SLOT passes a string literal.
template <typename Fn>
Slot Holds(const char *szSlot, Fn BRENEBoxHandle::*slot, std::type_identity_t<Fn> want) {
    return [=](const BRENEBoxHandle &h) { EXPECT_EQ(h.*slot, want) << szSlot; };
}

#define SLOT(member, want) Holds(#member, &BRENEBoxHandle::member, want)

// semctl's fourth argument.
union SemArg {
    int val;
    struct semid_ds *buf;
    unsigned short *array;
};

// When set, the next SETVAL fails as a kernel refusal would.
bool gSetValFails = false;

}  // namespace

// Stands in for the C library's semctl in this test program only; every
// call but a refused SETVAL goes on to the real one.
extern "C" int semctl(int id, int num, int cmd, ...) {
    va_list ap;
    va_start(ap, cmd);
    const SemArg arg = va_arg(ap, SemArg);
    va_end(ap);
    // Refuses once and disarms itself, so a later start reaches the real call. Commands other than
    // SETVAL leave the flag armed.
    if (cmd == SETVAL && gSetValFails) {
        gSetValFails = false;
        errno = ENOSPC;
        return -1;
    }
    using Real = int (*)(int, int, int, ...);
    // RTLD_NEXT finds the definition that follows this program's own; calling semctl by name here
    // would recurse.
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "semctl"));
    return real(id, num, cmd, arg);
}

SANDBOX_TEST(EBoxHandle, HostWithoutUnitOrUnknownChipIsRefusedAndUntouched, Hosts) {
    InstallFakes();
    struct Case {
        int host;
        bool zeroed;  // refused after the handle was cleared
    } cases[] = {{1, false}, {8, true}, {10, true}};
    // Host 1 is turned down before the handle is touched, hosts 8 and 10 after it was cleared, so
    // a caller cannot count on the old contents surviving a refusal.
    for (const Case &c : cases) {
        BRENEBoxHandle *h = Fresh();
        EXPECT_EQ(BRENEBoxHandleGet(HostDir(c.host).c_str(), h, c.host), 0) << c.host;
        // One byte stands for the whole handle. It is read as unsigned because 0xAB in a signed
        // char would compare as a negative number.
        EXPECT_EQ(reinterpret_cast<unsigned char *>(h)[100], c.zeroed ? 0 : 0xAB) << c.host;
    }
    EXPECT_EQ(BRENEBoxHandleGet(nullptr, Fresh(), 1), 0);
    EXPECT_EQ(BRENEBoxHandleGet(HostDir(4).c_str(), nullptr, 4), 0);
}

SANDBOX_TEST(EBoxHandle, FillsTheTableOfItsFamilyAndModel, Hosts) {
    InstallFakes();
    BRENEBoxHandle h;

    // A further port multiplier of a model without further tables: paths,
    // index and lock only.
    ASSERT_EQ(BRENEBoxHandleGet(HostDir(2).c_str(), &h, 2), 1);
    EXPECT_TRUE(AllSlotsEmpty(h));
    EXPECT_STREQ(h.szGpioPath, "/sys/class/scsi_host/host2/bren_pm_gpio");
    EXPECT_STREQ(h.szInfoPath, "/sys/class/scsi_host/host2/bren_pm_info");
    EXPECT_EQ(h.hostIndex, 2u);
    EXPECT_GE(h.Semid, 0);

    // A row names just the slots that set its host apart; the others go unchecked. The host picks
    // the table, and nullptr is a real expectation, not a gap.
    const struct {
        int host;
        std::vector<Slot> slots;
    } rows[] = {
        {3,
         {SLOT(PowerBtnDisableSet, BRENEBox3826PowerBtnDisableSet),
          SLOT(IsPowerBtnDisabled, BRENEBox3826IsPowerBtnDisabled), SLOT(SwitchModeGet, BRENEBox3826SwitchModeGet),
          SLOT(WhichFanErr, BRENEBox3xxxFanErrGet), SLOT(RedundantPowerStatGet, nullptr), SLOT(GpioValueMap, nullptr),
          SLOT(DiskPathGet, BRENEBoxHostDiskPathGet)}},
        {4,
         {SLOT(PowerBtnDisableSet, nullptr), SLOT(IsPowerBtnDisabled, nullptr), SLOT(SwitchModeGet, nullptr),
          SLOT(FanControl, BRENEBox3xxxFanControl)}},
        // Both part numbers in the identity: the 3xxx family wins.
        {5,
         {SLOT(GpioRead, BRENEBox3xxxReadGpio), SLOT(WhichFanErr, BRENEBox3xxxWhichFanErr),
          SLOT(RedundantPowerStatGet, BRENEBox3xxxRedundantPowerStatGet),
          SLOT(PsuBuzzerMute, BRENEBox3xxxPsuBuzzerMute)}},
        {6,
         {SLOT(GpioRead, BRENEBox9705ReadGpio), SLOT(LedDiskLight, BRENEBox9705LedDiskLight),
          SLOT(LedDiskStatusControl, BRENEBox9705LedDiskStatusControl), SLOT(FanSpeedGet, nullptr),
          SLOT(PowerControl, nullptr), SLOT(FanCountGet, nullptr)}},
        {7,
         {SLOT(DeepSleepLedCtl, BRENEBox9705DeepSleepLedCtl), SLOT(PowerBtnDisableSet, BRENEBox9705PowerBtnDisableSet),
          SLOT(RedundantPowerStatGet, nullptr), SLOT(IsSupportPowerBtnDisable, nullptr)}},
        {9,
         {SLOT(GpioRead, BRENEBox3xxxReadGpio), SLOT(WhichFanErr, nullptr),
          SLOT(LedDiskStatusAllControl, BRENEBox3xxxLedDiskStatusAllControl)}},
        {11,
         {SLOT(RedundantPowerStatGet, BRENEBox9705RedundantPowerStatGet),
          SLOT(PsuBuzzerMute, BRENEBox9705PsuBuzzerMute)}},
        {12,
         {SLOT(RedundantPowerStatGet, BRENEBox9705RedundantPowerStatGet),
          SLOT(PsuBuzzerMute, BRENEBox9705PsuBuzzerMute)}},
    };
    // The same h is filled for row after row, so an expected nullptr also proves that the old
    // table was cleared: host 4 must lose the PowerBtnDisableSet that host 3 put there.
    for (const auto &row : rows) {
        SCOPED_TRACE("host " + std::to_string(row.host));
        ASSERT_EQ(BRENEBoxHandleGet(HostDir(row.host).c_str(), &h, row.host), 1);
        for (const Slot &expect : row.slots) expect(h);
    }
}

// Host 1 has an empty EMID and is refused by BRENEBoxHandleGet, yet it gets a unit handle; an
// unknown or absent chip number is refused by both calls.
SANDBOX_TEST(EBoxHandle, UnitHandleForwardsAndCarriesOneEmptyChip, Hosts) {
    InstallFakes();
    BRENEBoxHandle u;
    ASSERT_EQ(BRENEBoxUnitHandleGet(HostDir(1).c_str(), &u, 1), 1);  // EMID is not consulted
    ASSERT_NE(u.pNext, nullptr);
    EXPECT_TRUE(AllSlotsEmpty(*u.pNext));
    EXPECT_EQ(u.MaxDiskGet, BRENEBoxUnitDiskCountGet);
    EXPECT_EQ(u.VendorIdGet, BRENEBoxHostInfoVendorIdGet);
    EXPECT_EQ(u.GpioValueMap, nullptr);
    EXPECT_EQ(u.IsSupportPowerBtnDisable, BRENEBoxUnitIsSupportPowerBtnDisable);
    // The chip is on the heap and is the caller's to free.
    std::free(u.pNext);
    EXPECT_EQ(BRENEBoxUnitHandleGet(HostDir(8).c_str(), &u, 8), 0);
    EXPECT_EQ(BRENEBoxUnitHandleGet(HostDir(10).c_str(), &u, 10), 0);
}

// The set is made first and put at 0, as if another program held the lock. Opening it must leave
// the 0 alone: a reset to 1 would let two programs at the same host at once.
SANDBOX_TEST(EBoxHandle, ExistingSemaphoreIsOpenedNotReset, Hosts) {
    InstallFakes();
    const key_t key = static_cast<key_t>(BRENEBOX_SEM_KEY_BASE + 5);
    const int id = semget(key, 1, IPC_CREAT | IPC_EXCL | 0666);
    ASSERT_GE(id, 0);
    ASSERT_EQ(semctl(id, 0, SETVAL, 0), 0);
    BRENEBoxHandle h;
    ASSERT_EQ(BRENEBoxHandleGet(HostDir(5).c_str(), &h, 5), 1);
    EXPECT_EQ(h.Semid, id);
    EXPECT_EQ(semctl(id, 0, GETVAL), 0);
}

// A set left at 0 by a failed start would make every later wait on the host
// block for ever.
SANDBOX_TEST(EBoxHandle, SetThatCannotBeStartedIsRemoved, Hosts) {
    const key_t key = static_cast<key_t>(BRENEBOX_SEM_KEY_BASE + 4);
    BRENEBoxHandle h{};
    h.hostIndex = 4;
    // semget never returns -7, so finding it unchanged shows that a failed call leaves the output
    // alone.
    int32_t id = -7;
    gSetValFails = true;
    EXPECT_EQ(BRENEBox3xxxSemGet(&h, &id), 0);
    EXPECT_EQ(id, -7);
    // Without IPC_CREAT semget only looks, so ENOENT proves that the set is gone. errno is read
    // before another call can change it.
    EXPECT_EQ(semget(key, 1, 0), -1);
    EXPECT_EQ(errno, ENOENT);
    // The next program starts a fresh, free set.
    ASSERT_EQ(BRENEBox3xxxSemGet(&h, &id), 1);
    EXPECT_EQ(semctl(id, 0, GETVAL), 1);
}

// A lock that cannot be had does not refuse the handle; the constructor that
// met it says so under its own name, and the first Wait tries again.
SANDBOX_TEST(EBoxHandle, SemaphoreThatCannotBeHadIsLoggedByTheConstructor, Hosts,
             [](const RunResult &r, Root &) {
                 // Each constructor must log the line exactly once under its own file name. The
                 // body arms the refusal before each of the two calls, since it clears itself.
                 for (const char *file : {"ebox/ebox_handle_get", "ebox/ebox_unit_handle_get"}) {
                     const std::regex line(std::string("^") + file + "\\.cpp:[0-9]+ init public member Semid fail");
                     int n = 0;
                     for (const bren::sandbox::LogRecord &rec : r.logs) n += std::regex_search(rec.message, line);
                     EXPECT_EQ(n, 1) << file << "\n" << r.Describe();
                 }
             }) {
    InstallFakes();
    BRENEBoxHandle h;
    gSetValFails = true;
    ASSERT_EQ(BRENEBoxHandleGet(HostDir(4).c_str(), &h, 4), 1);
    EXPECT_EQ(h.Semid, -1);
    gSetValFails = true;
    ASSERT_EQ(BRENEBoxUnitHandleGet(HostDir(4).c_str(), &h, 4), 1);
    EXPECT_EQ(h.Semid, -1);
    std::free(h.pNext);
}

SANDBOX_TEST(EBoxHandle, WaitAndSignalTakeAndGiveTheHostLock, Hosts) {
    InstallFakes();
    BRENEBoxHandle h;
    ASSERT_EQ(BRENEBoxHandleGet(HostDir(4).c_str(), &h, 4), 1);
    EXPECT_EQ(semctl(h.Semid, 0, GETVAL), 1);
    ASSERT_EQ(BRENEBox3xxxWait(&h), 1);
    EXPECT_EQ(semctl(h.Semid, 0, GETVAL), 0);
    // A second program waiting on the same host would block now.
    struct sembuf probe = {0, -1, IPC_NOWAIT};
    // IPC_NOWAIT turns the wait into an immediate -1; without it the test would hang here, as the
    // count is 0.
    EXPECT_EQ(semop(h.Semid, &probe, 1), -1);
    ASSERT_EQ(BRENEBox3xxxSignal(&h), 1);
    EXPECT_EQ(semctl(h.Semid, 0, GETVAL), 1);

    // A handle whose set was not obtained tries again.
    const int id = h.Semid;
    // Wait fetches the set anew through the host's key, which leads to the same id. The lock is
    // free at this point, so the call does not block.
    h.Semid = -1;
    ASSERT_EQ(BRENEBox3xxxWait(&h), 1);
    EXPECT_EQ(h.Semid, id);
    EXPECT_EQ(BRENEBox3xxxSignal(&h), 1);
    EXPECT_EQ(BRENEBox3xxxWait(nullptr), 0);
}

// Six calls reach the BIOS fake five times: the answers 3, 3, 0, -1 and 2 are fetched, and the
// sixth call returns 1 from memory although the fake now says 0. Of the answers tried, 2 alone
// counts as support and is kept, so an earlier refusal can still turn into support.
SANDBOX_TEST(EBoxHandle, SupportAnswerOfThreeIsAskedAgainPositiveIsKept, Bios) {
    InstallFakes();
    gBiosAnswer = 3;
    EXPECT_EQ(BRENEBoxHostSupportGet(), 0);
    EXPECT_EQ(BRENEBoxHostSupportGet(), 0);
    EXPECT_EQ(gBiosCalls, 2);
    gBiosAnswer = 0;
    EXPECT_EQ(BRENEBoxHostSupportGet(), 0);
    gBiosAnswer = -1;
    EXPECT_EQ(BRENEBoxHostSupportGet(), 0);
    gBiosAnswer = 2;
    EXPECT_EQ(BRENEBoxHostSupportGet(), 1);
    gBiosAnswer = 0;
    EXPECT_EQ(BRENEBoxHostSupportGet(), 1);
    EXPECT_EQ(gBiosCalls, 5);
}

SANDBOX_TEST(EBoxHandle, NoPlatformDeviceNoSupport) {
    InstallFakes();
    EXPECT_EQ(BRENEBoxHostSupportGet(), 0);
    EXPECT_EQ(gBiosCalls, 0);
    EXPECT_EQ(BRENEBoxDevIsEunit("/sys/class/scsi_host/host1/"), 0);
}

// The info-file getters need no fixed path.
class EBoxInfo : public ::testing::Test {
protected:
    // The directory is named after the test, so tests of this class do not overwrite each other's
    // file. dir_ ends in a slash, which the path below relies on. A fatal failure here keeps the
    // test body from running.
    void SetUp() override {
        dir_ = std::string(BREN_TEST_BINARY_DIR) + "/ebox-info-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        std::string cmd = "mkdir -p '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::memset(&h_, 0, sizeof h_);
        std::snprintf(h_.szInfoPath, sizeof h_.szInfoPath, "%sbren_pm_info", dir_.c_str());
        h_.hostIndex = 3;
    }
    // Mode w empties the file first, so each call replaces the previous case.
    void Write(const std::string &text) {
        FILE *fp = std::fopen(h_.szInfoPath, "w");
        ASSERT_NE(fp, nullptr);
        std::fputs(text.c_str(), fp);
        std::fclose(fp);
    }
    std::string dir_;
    BRENEBoxHandle h_;
};

TEST_F(EBoxInfo, ErrorHandleComparesOnlyTheLeadingLetters) {
    struct Case {
        const char *file;
        int ret, flag;
    } cases[] = {
        {"error_handle=no\n", 1, 0},     {"error_handle=nothing\n", 1, 0}, {"error_handle=yes\n", 1, 1},
        {"error_handle=yesterday\n", 1, 1}, {"error_handle=maybe\n", 0, 0}, {"EMID=0\n", 0, 0},
        {"error_handle=\n", 0, 0},
    };
    for (const Case &c : cases) {
        Write(c.file);
        // Preset to 7 to show that the flag is written even on failure: "maybe", an empty value
        // and a missing key all return 0 and set it to 0.
        int flag = 7;
        EXPECT_EQ(BRENEBoxHostInfoErrorProcessGet(&h_, &flag), c.ret) << c.file;
        EXPECT_EQ(flag, c.flag) << c.file;
    }
    EXPECT_EQ(BRENEBoxHostInfoErrorProcessGet(&h_, nullptr), 0);
}

TEST_F(EBoxInfo, KeyGettersAndEmidPresence) {
    Write("vendorid=0x1b4b\ndeviceid=0x9705\nEMID=\nUnique=Quail\nsata_host=ata3\nport_no=2\n");
    char buf[32];
    // The least buffer size belongs to the getter, not to the value: the vendor id is content with
    // 8 bytes, while the device id refuses 31 although 0x9705 needs 7.
    EXPECT_EQ(BRENEBoxHostInfoVendorIdGet(&h_, buf, 8), 1);
    EXPECT_STREQ(buf, "0x1b4b");
    EXPECT_EQ(BRENEBoxHostInfoDeviceIdGet(&h_, buf, 31), 0);  // needs 32 bytes
    EXPECT_EQ(BRENEBoxHostInfoDeviceIdGet(&h_, buf, 32), 1);
    EXPECT_STREQ(buf, "0x9705");
    EXPECT_EQ(BRENEBoxHostInfoSataHostGet(&h_, buf, 32), 1);
    EXPECT_STREQ(buf, "ata3");
    EXPECT_EQ(BRENEBoxHostInfoPortNoGet(&h_, buf, 32), 1);
    EXPECT_STREQ(buf, "2");
    EXPECT_EQ(BRENEBoxHostInfoDeviceUniqueGet(&h_, buf, 32), 1);
    EXPECT_STREQ(buf, "Quail");
    // An empty value is no EMID.
    EXPECT_EQ(BRENEBoxHostInfoHasEmid(&h_), 0);
    Write("EMID=1\n");
    EXPECT_EQ(BRENEBoxHostInfoHasEmid(&h_), 1);
    EXPECT_EQ(BRENEBoxHostInfoDeviceUniqueGet(&h_, buf, 32), 0);
    EXPECT_EQ(BRENEBoxHostInfoHasEmid(nullptr), 0);
    EXPECT_EQ(BRENEBoxHostInfoKeyGet("EMID", h_.szInfoPath, buf, 0), 0);
}

// Each family answers the maker-prefixed name for its own bare names only.
TEST_F(EBoxInfo, UniqueGetTablesOfBothFamilies) {
    // The families share no name here, and the match is whole and exact in case: Gannetx and
    // gannet are unknown to both. Such a name is answered with the text Unknown, not with nullptr.
    struct Case {
        const char *unique, *of3xxx, *of9705;
    } cases[] = {
        {"Osprey", "Brenmoor-Osprey", "Unknown"},     {"Fulmar", "Brenmoor-Fulmar", "Unknown"},
        {"Kestrel", "Brenmoor-Kestrel", "Unknown"},   {"Lapwing", "Brenmoor-Lapwing", "Unknown"},
        {"Avocet", "Brenmoor-Avocet", "Unknown"},     {"Heron", "Brenmoor-Heron", "Unknown"},
        {"Petrel", "Brenmoor-Petrel", "Unknown"},     {"Gannet", "Brenmoor-Gannet", "Unknown"},
        {"Bittern", "Brenmoor-Bittern", "Unknown"},   {"Jacana", "Brenmoor-Jacana", "Unknown"},
        {"Quail", "Unknown", "Brenmoor-Quail"},       {"Tanager", "Unknown", "Brenmoor-Tanager"},
        {"Vireo", "Unknown", "Brenmoor-Vireo"},       {"Ibis", "Unknown", "Brenmoor-Ibis"},
        {"Siskin", "Unknown", "Brenmoor-Siskin"},     {"Curlew", "Unknown", "Brenmoor-Curlew"},
        {"Merlin", "Unknown", "Brenmoor-Merlin"},     {"Wigeon", "Unknown", "Brenmoor-Wigeon"},
        {"Egret", "Unknown", "Brenmoor-Egret"},       {"Nightjar", "Unknown", "Brenmoor-Nightjar"},
        {"Gannetx", "Unknown", "Unknown"},            {"gannet", "Unknown", "Unknown"},
    };
    for (const Case &c : cases) {
        Write(std::string("Unique=") + c.unique + "\n");
        EXPECT_STREQ(BRENEBox3xxxUniqueGet(&h_), c.of3xxx) << c.unique;
        EXPECT_STREQ(BRENEBox9705UniqueGet(&h_), c.of9705) << c.unique;
    }
}

// A key written with an empty value is there; only a missing key, or a value
// that does not fit, is not.
TEST_F(EBoxInfo, EmptyValueIsFound) {
    // Blanks and a pair of quotes around nothing count as an empty value. The last value has 34
    // characters and cannot fit into 32 bytes; it is refused whole and the buffer keeps its old
    // text, with no cut version written.
    struct Case {
        const char *file;
        int ret;
        const char *value;  // the buffer afterwards
    } cases[] = {
        {"Unique=\n", 1, ""},
        {"Unique=   \n", 1, ""},
        {"Unique=\"\"\n", 1, ""},
        {"Unique=\nUnique=Gannet\n", 1, ""},  // the first occurrence counts
        {"Unique=Gannet\nUnique=\n", 1, "Gannet"},
        {"Uniquely=\n#Unique=\n", 0, "stale"},
        {"Unique=0123456789012345678901234567890123\n", 0, "stale"},
    };
    for (const Case &c : cases) {
        Write(c.file);
        char buf[32] = "stale";
        EXPECT_EQ(BRENEBoxHostInfoKeyGet("Unique", h_.szInfoPath, buf, sizeof buf), c.ret) << c.file;
        EXPECT_STREQ(buf, c.value) << c.file;
    }
    EXPECT_EQ(BRENEBoxHostInfoKeyGet("Unique", (dir_ + "none").c_str(), nullptr, 0), 0);
}

// The answers do not exclude each other: 3826/9705 belongs to both families, so the order in which
// a caller asks decides. For host 5 above that has to be 3xxx.
TEST(EBoxFamily, DecidedBySubstringOfTheIdentity) {
    struct Case {
        const char *id;
        int is3xxx, is9705;
    } cases[] = {{"0x3726", 1, 0}, {"3826", 1, 0}, {"x9705x", 0, 1}, {"3826/9705", 1, 1}, {"0x3725", 0, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(BRENEBoxIs3xxx(c.id), c.is3xxx) << c.id;
        EXPECT_EQ(BRENEBoxIs9705(c.id), c.is9705) << c.id;
    }
}
