#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/conf.h"
#include "sandbox.h"

// The predicates keep their answers for the life of the process, so each
// fixture row runs them in a process of its own inside a fresh sandbox root.
// The inner half asks every predicate, rewrites the files, removes the
// markers and asks again, printing "<round> <name> <answer>" lines (marker
// files as "marker:<path>" 1 or 0); the outer half compares them with the row.

namespace {

using bren::sandbox::Root;
using Answers = std::map<std::string, int>;

const char *const kMarkers[] = {"/tmp/.dualhead", "/tmp/.not.dualhead", "/tmp/.systemdr.running",
                                "/tmp/.systemdr.not.running"};

const char *const kGenericKeys[] = {"custom_key",
                                    "usbstation",
                                    "supportraid",
                                    "support_dual_head",
                                    "blockm2sata",
                                    "root_on_isolated_disk",
                                    "support_disk_compatibility",
                                    "support_disk_status_debug",
                                    "support_multipath",
                                    "supportnvme",
                                    "supportsas",
                                    "support_brendrive_ability"};

void Ask(const char *round) {
    const Answers got = {
        {"KeyIsYes", BLIBCConfKeyIsYes("custom_key")},
        {"AliVks", BLIBCConfIsAliVks()},
        {"UsbStation", BLIBCConfIsUsbStation()},
        {"Raid", BLIBCConfSupportRaid()},
        {"DualHead", BLIBCConfSupportDualHead()},
        {"SystemDR", BLIBCConfSystemDRRunning()},
        {"BlockM2Sata", BLIBCSupportBlockM2Sata()},
        {"RootOnIsolatedDisk", BLIBCSupportRootOnIsolatedDisk()},
        {"DiskCompatibility", BLIBCSupportDiskCompatibility()},
        {"DiskStatusDebug", BLIBCSupportDiskStatusDebug()},
        {"Multipath", BLIBCSupportMultipath()},
        {"Nvme", BLIBCSupportNvme()},
        {"Sas", BLIBCSupportSas()},
        {"BrenDriveAbility", BLIBCSupportBrenDriveAbility()},
        {"Uart2", BLIBCSupportUart2()},
        {"VirtualPlatform", BLIBCIsVirtualPlatform()},
    };
    for (const auto &[name, value] : got) std::printf("%s %s %d\n", round, name.c_str(), value);
    for (const char *m : kMarkers) std::printf("%s marker:%s %d\n", round, m, ::access(m, F_OK) == 0 ? 1 : 0);
    std::fflush(stdout);
}

void Rewrite(const char *path, const char *content) {
    if (!content || !*content) {
        ::unlink(path);
        return;
    }
    std::ofstream(path) << content;
}

std::string Generic(const std::string &value) {
    std::string out;
    for (const char *key : kGenericKeys) out += std::string(key) + "=" + value + "\n";
    return out;
}

// Answers of a round: every generic predicate gives `generic`; the exact
// ones and the markers as listed.
Answers Want(int generic, int aliVks, int uart2, int virt, int dualHead, int systemDR,
             const std::vector<std::string> &markers) {
    Answers a = {{"KeyIsYes", generic},
                 {"UsbStation", generic},
                 {"Raid", generic},
                 {"BlockM2Sata", generic},
                 {"RootOnIsolatedDisk", generic},
                 {"DiskCompatibility", generic},
                 {"DiskStatusDebug", generic},
                 {"Multipath", generic},
                 {"Nvme", generic},
                 {"Sas", generic},
                 {"BrenDriveAbility", generic},
                 {"AliVks", aliVks},
                 {"Uart2", uart2},
                 {"VirtualPlatform", virt},
                 {"DualHead", dualHead},
                 {"SystemDR", systemDR}};
    for (const char *m : kMarkers) {
        a[std::string("marker:") + m] = std::find(markers.begin(), markers.end(), m) != markers.end() ? 1 : 0;
    }
    return a;
}

// The uncached key reads the file again in the second round.
Answers KeyIs(Answers a, int keyIsYes) {
    a["KeyIsYes"] = keyIsYes;
    return a;
}

struct Row {
    const char *name;
    std::string defaults;  // empty: no file
    std::string current;
    std::vector<std::string> markersBefore;
    Answers first;
    std::string defaults2;  // the files of the second round
    std::string current2;
    Answers second;
};

std::map<std::string, Answers> Rounds(const std::string &out) {
    std::map<std::string, Answers> rounds;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string round, name;
        int value;
        if ((ls >> round >> name >> value) && (round == "first" || round == "second")) rounds[round][name] = value;
    }
    return rounds;
}

}  // namespace

TEST(ConfKeysInner, DISABLED_Evaluate) {
    if (!bren::sandbox::InSandbox()) GTEST_SKIP();
    Ask("first");
    Rewrite("/etc.defaults/breninfo.conf", std::getenv("CONF_DEFAULTS2"));
    Rewrite("/etc/breninfo.conf", std::getenv("CONF_CURRENT2"));
    for (const char *m : kMarkers) ::unlink(m);
    Ask("second");
}

TEST(ConfKeys, PredicateTable) {
    const std::string exactYes = "ali_vks=yes\nsupportuart2=yes\nbrenbios=kvmx64\n";
    const std::vector<std::string> yesMarkers = {"/tmp/.dualhead", "/tmp/.systemdr.running"};
    const std::vector<std::string> noMarkers = {"/tmp/.not.dualhead", "/tmp/.systemdr.not.running"};
    const std::vector<std::string> allMarkers(std::begin(kMarkers), std::end(kMarkers));
    // In the second round the cached answers stay and no dual-head marker is
    // made again; the uncached key and the DR predicate (markers only, no
    // memory) see the new files.
    const Row rows[] = {
        {"lower-case yes everywhere", Generic("yes") + exactYes, "runsystemdr=yes\n", {},
         Want(1, 1, 1, 1, 1, 1, yesMarkers),
         Generic("no") + "ali_vks=no\n", "runsystemdr=no\n",
         KeyIs(Want(1, 1, 1, 1, 1, 0, {"/tmp/.systemdr.not.running"}), 0)},
        {"capitals: generic keys ignore case, exact keys do not",
         Generic("YES") + "ali_vks=YES\nsupportuart2=Yes\nbrenbios=KVMX64\n", "runsystemdr=YeS\n", {},
         Want(1, 0, 0, 0, 1, 1, yesMarkers),
         Generic("yes") + exactYes, "runsystemdr=no\n",
         Want(1, 0, 0, 0, 1, 0, {"/tmp/.systemdr.not.running"})},
        {"one letter more than the buffer or the word",
         Generic("yesno") + "ali_vks=yes1\nsupportuart2=yess\nbrenbios=kvmx641\n", "runsystemdr=yesno\n", {},
         Want(0, 0, 0, 0, 0, 0, noMarkers),
         Generic("yes") + exactYes, "runsystemdr=yes\n",
         KeyIs(Want(0, 0, 0, 0, 0, 1, {"/tmp/.systemdr.running"}), 1)},
        {"four letters fit the generic buffer but are no yes", Generic("yes!") + "brenbios=nextkvmx64\n", "", {},
         Want(0, 0, 0, 1, 0, 0, noMarkers), "", "", Want(0, 0, 0, 1, 0, 0, {"/tmp/.systemdr.not.running"})},
        {"quotes and blanks around the value",
         Generic("\" Yes \"") + "ali_vks=\"yes\"\nsupportuart2=  yes  \nbrenbios=\"kvmcloud\"\n", "", {},
         Want(0, 1, 1, 1, 0, 0, noMarkers), "", "", Want(0, 1, 1, 1, 0, 0, {"/tmp/.systemdr.not.running"})},
        {"a 16-letter brenbios does not fit", "brenbios=nextkvmx64nextkv\n", "", {},
         Want(0, 0, 0, 0, 0, 0, noMarkers), "", "",
         Want(0, 0, 0, 0, 0, 0, {"/tmp/.systemdr.not.running"})},
        {"no files at all", "", "", {}, Want(0, 0, 0, 0, 0, 0, noMarkers), Generic("yes") + exactYes,
         "runsystemdr=yes\n", KeyIs(Want(0, 0, 0, 0, 0, 1, {"/tmp/.systemdr.running"}), 1)},
        {"negative markers win over yes", Generic("yes"), "runsystemdr=yes\n", noMarkers,
         Want(1, 0, 0, 0, 0, 0, noMarkers), Generic("yes"), "runsystemdr=yes\n",
         Want(1, 0, 0, 0, 0, 1, {"/tmp/.systemdr.running"})},
        {"positive markers win over negative ones and over no", Generic("no"), "runsystemdr=no\n", allMarkers,
         Want(0, 0, 0, 0, 1, 1, allMarkers), Generic("no"), "runsystemdr=no\n",
         Want(0, 0, 0, 0, 1, 0, {"/tmp/.systemdr.not.running"})},
    };

    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Root root;
        root.Directory("/etc.defaults");
        if (!row.defaults.empty()) root.File("/etc.defaults/breninfo.conf", row.defaults);
        if (!row.current.empty()) root.File("/etc/breninfo.conf", row.current);
        for (const std::string &m : row.markersBefore) root.File(m, "");
        bren::sandbox::RunOptions options;
        options.env["CONF_DEFAULTS2"] = row.defaults2;
        options.env["CONF_CURRENT2"] = row.current2;
        const auto run =
            root.RunSelf("ConfKeysInner.DISABLED_Evaluate", {"--gtest_also_run_disabled_tests"}, options);
        ASSERT_TRUE(run.Exited(0)) << run.Describe();
        auto rounds = Rounds(run.stdoutText);
        EXPECT_EQ(rounds["first"], row.first);
        EXPECT_EQ(rounds["second"], row.second);
    }
}

// A name planted in /tmp as a dangling link is not followed when the
// marker is made: the answer stands, the link's target is not created and
// the failed marker is logged.
TEST(ConfKeys, PlantedMarkerLinkIsNotFollowed) {
    Root root;
    root.Directory("/etc.defaults");
    root.File("/etc.defaults/breninfo.conf", "support_dual_head=yes\n");
    root.File("/etc/breninfo.conf", "runsystemdr=no\n");
    root.Symlink("/tmp/.dualhead", "/etc/planted-dualhead");
    root.Symlink("/tmp/.systemdr.not.running", "/etc/planted-dr");
    const auto run = root.RunSelf("ConfKeysInner.DISABLED_Evaluate", {"--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(run.Exited(0)) << run.Describe();
    auto rounds = Rounds(run.stdoutText);
    EXPECT_EQ(rounds["first"]["DualHead"], 1);
    EXPECT_EQ(rounds["first"]["SystemDR"], 0);
    EXPECT_FALSE(root.Exists("/etc/planted-dualhead"));
    EXPECT_FALSE(root.Exists("/etc/planted-dr"));
    EXPECT_TRUE(run.HasLog("Failed to touch '/tmp/.dualhead'")) << run.Describe();
    EXPECT_TRUE(run.HasLog("Failed to touch '/tmp/.systemdr.not.running'")) << run.Describe();
}

// The attributes last handed to tcsetattr: a pseudo-terminal keeps 8 bits
// without parity whatever it is asked, a serial line would not.
struct termios g_applied;

// Stands in for the C library's tcsetattr in this test program only.
extern "C" int tcsetattr(int fd, int when, const struct termios *tio) {
    g_applied = *tio;
    using Real = int (*)(int, int, const struct termios *);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "tcsetattr"));
    return real(fd, when, tio);
}

// A terminal of the run's own /dev/pts, set up from attributes that are all
// wrong for the line: only the input and output flags are kept.
SANDBOX_TEST(ConfKeys, SerialSetupOfATerminal, [](Root &) {}) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int fd = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    struct termios tio;
    ASSERT_EQ(tcgetattr(fd, &tio), 0);
    tio.c_cflag = (tio.c_cflag & ~CSIZE) | CS7 | CSTOPB | PARENB | CRTSCTS;
    tio.c_lflag = ECHO | ICANON | ISIG;
    tio.c_iflag = ICRNL | IXON;
    cfsetispeed(&tio, B38400);
    cfsetospeed(&tio, B38400);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &tio), 0);

    EXPECT_EQ(BLIBCSerialSetup(fd), 0);
    tio = g_applied;
    EXPECT_EQ(cfgetispeed(&tio), B9600);
    EXPECT_EQ(cfgetospeed(&tio), B9600);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (CSTOPB | PARENB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
    EXPECT_EQ(tio.c_lflag, 0u);
    EXPECT_EQ(tio.c_iflag & (ICRNL | IXON), static_cast<tcflag_t>(ICRNL | IXON));
    // And the terminal took them.
    ASSERT_EQ(tcgetattr(fd, &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), B9600);
    EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(tio.c_lflag, 0u);
    close(fd);
    close(master);
}

TEST(ConfKeys, SerialSetupAndBanner) {
    EXPECT_EQ(BLIBCSerialSetup(-1), -1);
    // Not a terminal: the attribute calls fail and are ignored.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_EQ(BLIBCSerialSetup(fds[1]), 0);
    close(fds[0]);
    close(fds[1]);

    testing::internal::CaptureStdout();
    BLIBCBuildDatePrint();
    const std::string banner = testing::internal::GetCapturedStdout();
    EXPECT_NE(banner.find(__DATE__), std::string::npos) << banner;
    EXPECT_NE(banner.find(__DATE__), 0u) << "the date stands between the two texts";
}
