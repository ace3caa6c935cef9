// The command line of the real updater, run in a sandbox root.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>

#include "progress/progress.h"
#include "sandbox.h"

using namespace bren::sandbox;

namespace {

const char *const kUsageLines =
    "updater [-h] [[-g][-v vol][-x]] [-d vol] [-a] [-k type]\n"
    " -g: for group update\n"
    " -v: specify an avaible volume for upgrade task.\n"
    " -x: decompress hda1.tgz to BrenUpgrade.tar, default to mv hda1.tgz to BrenUpgrade.tar.gz\n"
    " -d: specify an upd@ter path and check version of system on disk.\n"
    " -a: check the recover patch is available or not.\n"
    " -k: execute pre/post hook\n"
    " -f: update factory partition.\n"
    " -b: update bios.\n";

std::string ReadFileForTest(const char *path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A machine booted from its disk (not the installer's ramdisk).
void InstalledSystem(Root &root) {
    root.File("/initrd", "");
    root.Directory("/var/log");
}

}  // namespace

TEST(UpdaterCli, HelpPrintsTheBannerThenTheUsage) {
    Root root;
    InstalledSystem(root);
    // Options after -h are never looked at, not even an invalid one.
    RunResult r = root.Run({kUpdater, "-h", "-z", "-k", "foo"});
    ASSERT_TRUE(r.Exited(0)) << r.Describe();
    const std::string &out = r.stdoutText;
    ASSERT_GE(out.size(), std::string(kUsageLines).size());
    EXPECT_EQ(out.substr(out.size() - std::string(kUsageLines).size()), kUsageLines);
    EXPECT_NE(out.find(__DATE__), std::string::npos) << "banner carries the build date";
    EXPECT_TRUE(r.HasLog("Start of the updater..."));
    EXPECT_FALSE(root.Exists("/tmp/update.progress"));
    std::string log = root.ReadFile("/var/log/brenupdate.log");
    EXPECT_TRUE(std::regex_match(log, std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\tStart of the update\.\.\.\n)")))
        << log;
}

TEST(UpdaterCli, InvalidOptionsEndAtLetterAWithMinus21) {
    struct Case {
        std::vector<std::string> args;
        const char *logText;
    } cases[] = {
        {{"-z"}, "updater: invalid option [z]"},
        {{"-z", "-h"}, "updater: invalid option [z]"},  // acted on before -h
        {{"-v"}, "updater: invalid option [v]"},        // argument missing
        {{"-k", "foo"}, "updater: invalid option for -k [pre/post]"},
        {{"-k", "foo", "-h"}, "updater: invalid option for -k [pre/post]"},
    };
    for (const Case &c : cases) {
        Root root;
        InstalledSystem(root);
        std::vector<std::string> argv{kUpdater};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        RunResult r = root.Run(argv);
        SCOPED_TRACE(c.logText);
        EXPECT_TRUE(r.Exited(255)) << r.Describe();
        EXPECT_TRUE(r.HasLog(c.logText)) << r.Describe();
        EXPECT_EQ(root.ReadFile("/tmp/update.progress"), "A:-21:      ");
        EXPECT_EQ(r.stdoutText.find("updater [-h]"), std::string::npos);
    }
}

TEST(UpdaterCli, VolumeArgumentsThatAShellWouldReadAreRefused) {
    const char *bad[] = {"volume1", "/volume1;reboot", "/vol ume1", "/volume1$(id)", "/v/`id`",
                         "/a23456789012345678901234567890123"};
    for (const char *volume : bad) {
        for (const char *option : {"-v", "-r"}) {
            Root root;
            InstalledSystem(root);
            root.StandIn("/bin/rm");
            RunResult r = root.Run({kUpdater, option, volume});
            SCOPED_TRACE(std::string(option) + " " + volume);
            EXPECT_TRUE(r.Exited(255)) << r.Describe();
            EXPECT_EQ(root.ReadFile("/tmp/update.progress"), "A:-21:      ");
            EXPECT_TRUE(root.Calls("rm").empty());
        }
    }
}

// The disk check only reads the VERSION file below its directory: any
// directory that fits the 31 characters kept is taken as it is.
TEST(UpdaterCli, DiskCheckTakesAnyDirectoryThatFits) {
    struct Case {
        const char *dir;
        int status;
    } cases[] = {
        {"upd@te", 5},  // relative: on to the disk check, whose root mount fails here
        {"/volume1/my upd@te", 5},
        {"/a23456789012345678901234567890", 5},  // 31 characters
        {"/a234567890123456789012345678901", 255},
        {"", 255},
    };
    for (const Case &c : cases) {
        Root root;
        root.Directory("/var/log");  // no /initrd: the installer's ramdisk, where -d works
        RunResult r = root.Run({kUpdater, "-d", c.dir});
        SCOPED_TRACE(std::string("-d '") + c.dir + "'");
        EXPECT_TRUE(r.Exited(c.status)) << r.Describe();
        if (c.status == 5) {
            EXPECT_TRUE(r.HasLog("fail to mount root partition at /tmpRoot")) << r.Describe();
        } else {
            EXPECT_EQ(root.ReadFile("/tmp/update.progress"), "A:-21:      ");
            EXPECT_TRUE(r.LogsMatching("absolute").empty()) << r.Describe();
            EXPECT_FALSE(r.LogsMatching("-d").empty()) << r.Describe();
        }
    }
}

TEST(UpdaterCli, OptionsEndAtTheFirstWordThatIsNoOption) {
    Root root;
    InstalledSystem(root);
    // "-h" after the word is an argument of the run, not an option.
    RunResult r = root.Run({kUpdater, "-d", "/volume1", "word", "-h"});
    EXPECT_TRUE(r.Exited(255)) << r.Describe();
    EXPECT_EQ(r.stdoutText.find("updater [-h]"), std::string::npos) << r.Describe();
    EXPECT_TRUE(r.HasLog("Bad parameters: is network install: 0")) << r.Describe();
}

TEST(UpdaterCli, FactoryAndBiosModesTakeTheSecondWord) {
    Root root;
    InstalledSystem(root);
    root.Directory("/patch");
    for (const char *mode : {"-f", "-b"}) {
        SCOPED_TRACE(mode);
        // A directory that cannot be entered.
        RunResult r = root.Run({kUpdater, mode, "/no/such/dir"});
        EXPECT_TRUE(r.Exited(3)) << r.Describe();
        EXPECT_TRUE(!r.LogsMatching("^fail to chdir, errno = 2, ").empty()) << r.Describe();

        // Not the first option: the second word is "-f" itself.
        r = root.Run({kUpdater, "-x", mode, "/patch"});
        EXPECT_TRUE(r.Exited(3)) << r.Describe();

        // One word: only the option's own argument is there.
        r = root.Run({kUpdater, std::string(mode) + "/no/such/dir"});
        EXPECT_TRUE(r.Exited(3)) << r.Describe();

        // Neither mode writes progress.
        EXPECT_FALSE(root.Exists("/tmp/update.progress"));
    }
}

TEST(UpdaterCli, PreCheckAndHooksAreIgnoredInTheInstallersRamdisk) {
    for (const char *mode : {"-p", "-k"}) {
        std::vector<std::string> argv{kUpdater, mode};
        if (std::string(mode) == "-k") argv.push_back("pre");
        Root installed;
        InstalledSystem(installed);
        RunResult r = installed.Run(argv);
        // The check and hook modes write no progress.
        EXPECT_FALSE(installed.Exists("/tmp/update.progress")) << r.Describe();

        Root ramdisk;  // no "/initrd"
        ramdisk.Directory("/var/log");
        r = ramdisk.Run(argv);
        // The full upgrade ran instead: it always ends with a progress record.
        EXPECT_TRUE(ramdisk.Exists("/tmp/update.progress")) << r.Describe();
        EXPECT_TRUE(!r.LogsMatching("^Failed to accomplish the update! \\(errno = \\d+\\)$").empty())
            << r.Describe();
    }
}

// The mode is chosen after the last option, first match wins: disk check,
// recover check, pre-check, hook pre, hook post.
TEST(UpdaterCli, ModeChoiceFirstMatchWins) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char *log;     // the chosen mode's
        const char *notLog;  // the passed-over mode's
    } cases[] = {
        {{"-a", "/nowhere", "-d", "/volume1"}, 255, "Bad parameters: is network install: 0",
         "fail to verify recover patch at /nowhere/.bren/patch"},
        {{"-p", "-a", "/nowhere"}, 255, "fail to verify recover patch at /nowhere/.bren/patch", nullptr},
        // No texts beside the program: the pre-check fails; a hook run would pass.
        {{"-k", "pre", "-p"}, 62, nullptr, "Failed to get buildnum from /etc.defaults/VERSION"},
        {{"-k", "post", "-k", "pre"}, 0, "execute hook action for version: 23722", nullptr},
        {{"-k", "pre", "-k", "post"}, 0, "execute hook action for version: 23722", nullptr},
        {{"-k", "post"}, 0, "Failed to get buildnum from /etc.defaults/VERSION",
         "execute hook action for version: 23722"},
    };
    for (const auto &c : cases) {
        std::string what;
        for (const std::string &a : c.args) what += a + " ";
        SCOPED_TRACE(what);
        Root root;
        InstalledSystem(root);
        std::vector<std::string> argv{kUpdater};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        RunResult r = root.Run(argv);
        EXPECT_TRUE(r.Exited(c.status)) << r.Describe();
        if (c.log) {
            EXPECT_TRUE(r.HasLog(c.log)) << r.Describe();
        }
        if (c.notLog) {
            EXPECT_FALSE(r.HasLog(c.notLog)) << r.Describe();
        }
        EXPECT_EQ(!r.LogsMatching("Failed to get strings!").empty(), c.status == 62) << r.Describe();
        // None of them is the full upgrade.
        EXPECT_FALSE(root.Exists("/tmp/update.progress"));
    }
}

TEST(UpdaterCli, ChildrenAreWaitedForEvenWhenStartedWithSigchldIgnored) {
    // The disable-NCQ script of a network install fails: its status must be
    // seen, which it is not if SIGCHLD stays ignored.
    for (int status : {0, 1}) {
        Root root;
        root.Directory("/var/log");
        root.File("/usr/bren/etc/rc.d/J30DisableNCQ.sh", "exit " + std::to_string(status) + "\n", 0755);
        // bash passes an ignored SIGCHLD on to what it executes (dash does not).
        RunResult r = root.Run({"/usr/bin/bash", "-c", std::string("trap '' CHLD; exec ") + kUpdater + " -a /nowhere"});
        EXPECT_EQ(r.HasLog("Disable NCQ done"), status == 0) << r.Describe();
    }
}

SANDBOX_TEST(ProgressFiles, RecordIsClampedAndLogLineTimestamped, [](Root &root) { root.Directory("/var/log"); }) {
    UpdateProgressSet('P', 250);
    EXPECT_EQ(ReadFileForTest("/tmp/update.progress"), "P:100:      ");
    UpdateProgressSet('P', 60);
    EXPECT_EQ(ReadFileForTest("/tmp/update.progress"), "P:60:       ");
    UpdateProgressSet('A', -21);
    EXPECT_EQ(ReadFileForTest("/tmp/update.progress"), "A:-21:      ");

    std::time_t before = std::time(nullptr);
    UpdateLogAppend("abc");
    UpdateLogAppend(nullptr);
    std::time_t after = std::time(nullptr);
    std::string line = ReadFileForTest("/var/log/brenupdate.log");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, std::regex(R"((\d{4}/\d\d/\d\d \d\d:\d\d:\d\d)\tabc\n)"))) << line;
    struct tm tmStamp = {};
    ASSERT_NE(strptime(m[1].str().c_str(), "%Y/%m/%d %H:%M:%S", &tmStamp), nullptr);
    tmStamp.tm_isdst = -1;
    std::time_t stamp = std::mktime(&tmStamp);
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
}
