// Tests of the sandbox harness itself: isolation, stand-ins, syslog capture,
// kernel entries, instant waits, self re-execution and loop devices.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <syslog.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "sandbox.h"

using bren::sandbox::InSandbox;
using bren::sandbox::Root;
using bren::sandbox::RunOptions;
using bren::sandbox::RunResult;
using bren::sandbox::StandInAnswer;

namespace {

// Joins the process id with a random number, so that test processes running side by side, or files
// left by an earlier one, do not meet under the same name.
std::string UniqueName(const char *prefix) {
    return std::string(prefix) + std::to_string(getpid()) + "-" + std::to_string(std::random_device{}());
}

// Looks through the test process's own view, so outside a sandbox it answers for the host. lstat
// counts a link whose target is gone as existing, where stat would miss it.
bool HostExists(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

}  // namespace

TEST(SandboxIsolation, WritesStayInTheFixture) {
    Root root;
    const std::string name = UniqueName("sandbox-probe-");
    root.File("/tmp/given", "from the fixture\n");
    root.File("/run/brensdk/lock/given.lck", "");
    // Deletes and recreates a directory that comes from the host, then writes one file into each
    // of four trees. The && chain makes a single failed write fail the whole run.
    RunResult r = root.Shell("rm -r /usr/share/doc && mkdir /usr/share/doc && echo new > /usr/share/doc/mine && "
                             "cat /tmp/given && echo tmp > /tmp/" + name + " && echo run > /run/" + name +
                             " && echo usr > /usr/" + name + " && echo etc > /etc/" + name +
                             " && ls /run/brensdk/lock && test ! -e /work/main/.git/HEAD-" + name);
    ASSERT_TRUE(r.Exited(0)) << r.Describe();
    EXPECT_EQ(r.stdoutText, "from the fixture\ngiven.lck\n");
    // Read back after the run has ended: what a command wrote stays readable through the root
    // object until that object goes away.
    EXPECT_EQ(root.ReadFile("/tmp/" + name), "tmp\n");
    EXPECT_EQ(root.ReadFile("/run/" + name), "run\n");
    EXPECT_EQ(root.ReadFile("/usr/" + name), "usr\n");
    EXPECT_EQ(root.ReadFile("/etc/" + name), "etc\n");
    for (const char *dir : {"/tmp/", "/run/", "/usr/", "/etc/"}) EXPECT_FALSE(HostExists(dir + name)) << dir << name;
    // The run replaced a host directory: the root shows the run's view, the host keeps its own.
    EXPECT_EQ(root.List("/usr/share/doc"), std::vector<std::string>{"mine"});
    EXPECT_FALSE(root.Exists("/usr/share/doc/coreutils"));
    EXPECT_TRUE(HostExists("/usr/share/doc/coreutils"));
    // A neighbour of the replaced directory is still visible, so the deletion hid one host
    // directory and not the tree around it.
    EXPECT_TRUE(root.Exists("/usr/share/man"));
    EXPECT_NE(root.HostPath("/usr/" + name).find("/usr-upper/"), std::string::npos) << "written to the overlay";
}

TEST(SandboxIsolation, FixtureEntriesKeepTypeModeAndOwner) {
    Root root;
    root.File("/etc/breninfo.conf", "unique=\"bren_x86_test\"\n", 0600, 1000, 100);
    root.Directory("/volume1/@tmp", 0770, 1001, 1001);
    root.Symlink("/volume1/link", "/etc/breninfo.conf");
    root.Fifo("/tmp/fifo", 0620);
    root.Device("/dev/brenbios", S_IFCHR, 1, 3, 0640);  // a null device under the platform's name
    root.Device("/dev/md0", S_IFBLK, 9, 0);
    root.File("/usr/bren/etc/rc.d/S99test.sh", "#!/bin/sh\necho rc\n", 0755);
    // Hides a file of the host from the run. The checks after the run make sure that the host
    // still has it.
    root.Remove("/usr/bin/yes");
    RunResult r = root.Shell(
        "stat -c '%n %F %a %u %g' /etc/breninfo.conf /volume1/@tmp /tmp/fifo /dev/brenbios; "
        "stat -c '%n %t:%T' /dev/brenbios /dev/md0; cat /volume1/link; /usr/bren/etc/rc.d/S99test.sh; "
        "echo x > /dev/brenbios && echo null-ok; id tester; test -e /usr/bin/yes || echo no-yes");
    ASSERT_TRUE(r.Exited(0)) << r.Describe();
    EXPECT_EQ(r.stdoutText,
              "/etc/breninfo.conf regular file 600 1000 100\n"
              "/volume1/@tmp directory 770 1001 1001\n"
              "/tmp/fifo fifo 620 0 0\n"
              "/dev/brenbios character special file 640 0 0\n"
              "/dev/brenbios 1:3\n"
              "/dev/md0 9:0\n"
              "unique=\"bren_x86_test\"\n"
              "rc\n"
              "null-ok\n"
              "uid=1000(tester) gid=1000(tester) groups=1000(tester),100(users)\n"
              "no-yes\n");
    EXPECT_TRUE(HostExists("/usr/bin/yes"));
    EXPECT_FALSE(root.Exists("/usr/bin/yes"));
    // The link holds an absolute path. ReadFile has to resolve it inside the root, as the host's
    // own /etc would not have this content.
    EXPECT_EQ(root.ReadFile("/volume1/link"), "unique=\"bren_x86_test\"\n");
}

TEST(SandboxRun, ExitStatusSignalTimeoutAndStdin) {
    Root root;
    EXPECT_EQ(root.Shell("exit 7").exitStatus, 7);
    // $$ is the shell's own process id, so the command itself dies of the signal. The result then
    // carries the signal and -1 as the status.
    RunResult killed = root.Shell("kill -SEGV $$");
    EXPECT_EQ(killed.signal, SIGSEGV) << killed.Describe();
    EXPECT_EQ(killed.exitStatus, -1);
    RunResult exited = root.Shell("exit 139");  // not to be mistaken for a signal
    EXPECT_TRUE(exited.Exited(139)) << exited.Describe();

    RunOptions echo;
    // ${HOME-unset} prints "unset" just when the variable does not exist; an empty one would print
    // nothing. With the fixed PATH this shows that the run gets a prepared environment and not the
    // caller's.
    echo.argv = {"/bin/sh", "-c", "cat; pwd; echo \"$PATH|$FOO|${HOME-unset}\"; echo err >&2"};
    echo.stdinText = "input text\n";
    echo.cwd = "/etc";
    echo.env["FOO"] = "bar";
    RunResult r = root.Run(echo);
    ASSERT_TRUE(r.Exited(0)) << r.Describe();
    EXPECT_EQ(r.stdoutText, "input text\n/etc\n/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin|bar|unset\n");
    EXPECT_EQ(r.stderrText, "err\n");

    RunOptions slow;
    slow.argv = {"/bin/sleep", "30"};
    // The shim would make the 30-second sleep return at once, and the timeout would never be
    // reached.
    slow.instantWaits = false;
    slow.timeout = std::chrono::milliseconds(500);
    auto start = std::chrono::steady_clock::now();
    RunResult timedOut = root.Run(slow);
    EXPECT_TRUE(timedOut.timedOut);
    EXPECT_FALSE(timedOut.Exited(0));
    // The limit lies far above the 500 ms timeout, to allow for a slow machine, and far below the
    // 30 seconds the command would take if it were not stopped.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(SandboxStandIn, RecordsArgumentsAndStdinAndAnswers) {
    Root root;
    StandInAnswer node;
    node.exitStatus = 3;
    node.stdoutText = "1 node1 member\n";
    node.stderrText = "warning\n";
    root.StandIn("/usr/bin/crm_node", node);
    root.StandInScript("/bin/crm_node", "echo \"call $STANDIN_CALL: $1\"; cat; exit $STANDIN_CALL");
    RunResult r = root.Shell(
        "printf 'in\\tput\\n' | /usr/bin/crm_node -l 'two words' 'tab\there' ''; echo rc=$?; "
        "echo first | /bin/crm_node -p; echo rc=$?; "
        "setpriv --reuid 1000 --regid 1000 --clear-groups /bin/crm_node -q </dev/null; echo rc=$?");
    ASSERT_TRUE(r.Exited(0)) << r.Describe();
    EXPECT_EQ(r.stdoutText, "1 node1 member\nrc=3\ncall 2: -p\nfirst\nrc=2\ncall 3: -q\nrc=3\n");
    EXPECT_EQ(r.stderrText, "warning\n");

    auto calls = root.Calls("crm_node");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].path, "/usr/bin/crm_node");
    // The space, the tab and the empty argument must come back as separate, unchanged entries; a
    // log that merely joined the words would lose them.
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"-l", "two words", "tab\there", ""}));
    EXPECT_EQ(calls[0].stdinText, "in\tput\n");
    EXPECT_EQ(calls[1].path, "/bin/crm_node");
    EXPECT_EQ(calls[1].args, std::vector<std::string>{"-p"});
    EXPECT_EQ(calls[1].stdinText, "first\n");
    EXPECT_EQ(calls[2].stdinText, "");  // and an ordinary user could log it
    // Asking with a full path still gives three calls, the one made through /usr/bin included: the
    // lookup goes by the file name.
    EXPECT_EQ(root.Calls("/bin/crm_node").size(), 3u);
    EXPECT_FALSE(HostExists("/usr/bin/crm_node"));
}

TEST(SandboxStandIn, CksumMatchesThePosixTool) {
    Root root;
    // The POSIX checksum also runs over the length of the data, in as many bytes as it needs: none
    // for the empty file, one for "a" and three for 300000.
    std::string big(300000, '\0');
    // The fixed seed produces the same bytes in each run, so a mismatch can be repeated.
    std::mt19937 gen(7);
    for (char &c : big) c = static_cast<char>(gen());
    root.File("/volume1/empty", "");
    root.File("/volume1/a", "a");
    root.File("/volume1/big", big);
    RunResult r = root.Shell("cd /volume1 && /usr/bin/cksum -o 3 empty a big && /usr/bin/cksum -o 3 < a; "
                             "/usr/bin/cksum -o 3 missing; echo rc=$?");
    ASSERT_TRUE(r.Exited(0)) << r.Describe();
    // Debian's cksum computes the same POSIX CRC and prints the same "CRC size name".
    auto hostCksum = [&](const std::string &args) {
        // args goes into the shell line unquoted so that "< a" works as a redirection; in that
        // form the tool prints no name.
        std::string cmd = "cd '" + root.HostPath("/volume1") + "' && /usr/bin/cksum " + args;
        FILE *p = popen(cmd.c_str(), "r");
        char line[256] = {};
        // If the command cannot start or prints nothing, the failure is recorded here and line
        // stays empty, so the comparison below fails as well instead of reading stray bytes.
        if (p == nullptr || fgets(line, sizeof line, p) == nullptr) ADD_FAILURE() << cmd;
        if (p != nullptr) pclose(p);
        return std::string(line);
    };
    EXPECT_EQ(r.stdoutText, hostCksum("empty") + hostCksum("a") + hostCksum("big") + hostCksum("< a") + "rc=1\n");
    EXPECT_NE(r.stderrText.find("missing"), std::string::npos);
    // Three commands ran, though five inputs were named: a call with several files counts once.
    ASSERT_EQ(root.Calls("/usr/bin/cksum").size(), 3u);
    EXPECT_EQ(root.Calls("cksum")[0].args, (std::vector<std::string>{"-o", "3", "empty", "a", "big"}));
    EXPECT_EQ(root.Calls("cksum")[1].stdinText, "a");
}

TEST(SandboxKernel, PlatformEntriesReadableAndWritable) {
    Root root;
    // An ordinary kernel has no such entries. The run must see them as files, and the first one
    // must also accept a write, as the code under test sets it.
    root.File("/proc/sys/kernel/bren_install_flag", "0\n");
    root.File("/proc/sys/kernel/bren_hw_version", "BREN-X86-j1\n");
    root.File("/proc/cmdline", "root=/dev/md0 bren_hw_version=test\n");
    // printf writes the 1 without a newline and the plain echo supplies it, so the process id
    // starts a line of its own. The last part makes sure that the kernel's real settings still
    // refuse a write.
    RunResult r = root.Shell("cat /proc/cmdline /proc/sys/kernel/bren_hw_version && printf 1 > /proc/sys/kernel/bren_install_flag"
                             " && cat /proc/sys/kernel/bren_install_flag && echo && echo $$ && test -d /proc/1"
                             " && ! (echo 1 > /proc/sys/vm/drop_caches) 2>/dev/null");
    ASSERT_TRUE(r.Exited(0)) << r.Describe();
    // The run's own PID namespace: its shell is a low number, not a host pid.
    const std::string head = "root=/dev/md0 bren_hw_version=test\nBREN-X86-j1\n1\n";
    EXPECT_EQ(r.stdoutText.substr(0, head.size()), head);
    // stoi skips what follows the digits, so the newline after the process id does no harm.
    EXPECT_LT(std::stoi(r.stdoutText.substr(head.size())), 10);
    EXPECT_EQ(root.ReadFile("/proc/sys/kernel/bren_install_flag"), "1");
}

// Logs from inside through the real /dev/log path, as the code under test does.
TEST(SandboxSyslog, RecordsCarryFacilitySeverityAndText) {
    // This test body runs twice. The outer process goes past this branch and starts the same test
    // again with RunSelf; the inner process logs and returns before it reaches the checks.
    if (InSandbox()) {
        openlog("updater", LOG_PID, LOG_USER);
        syslog(LOG_ERR, "%s:%d %s", "upgrade_main.cpp", 321, "Start of the updater...");
        syslog(LOG_AUTH | LOG_WARNING, "%s:%d WARNING: set%s(%d, %d, %d)", "nvme.cpp", 40, "euid", 0, 0, 0);
        syslog(LOG_INFO, "[HA-%s] %s:%d: ready\n", "upd", "ha_log.cpp", 7);
        // A burst larger than the socket's default queue must not be lost or block.
        const std::string filler(300, 'x');
        for (int i = 0; i < 3000; ++i) syslog(LOG_DEBUG, "%s:%d line %d %s", "burst.cpp", 1, i, filler.c_str());
        closelog();
        return;
    }
    Root root;
    RunResult r = root.RunSelf();
    ASSERT_TRUE(bren::sandbox::ExpectInnerPassed(r));
    // Three single records and 3000 from the burst. The description is cut to 4000 characters, as
    // it could otherwise fill the output with the burst.
    ASSERT_EQ(r.logs.size(), 3003u) << r.Describe().substr(0, 4000);
    EXPECT_EQ(r.logs[0].facility, LOG_USER);
    EXPECT_EQ(r.logs[0].severity, LOG_ERR);
    EXPECT_EQ(r.logs[0].tag, "updater");
    EXPECT_GT(r.logs[0].pid, 0);
    EXPECT_EQ(r.logs[0].message, "upgrade_main.cpp:321 Start of the updater...");
    EXPECT_TRUE(r.HasLog("Start of the updater..."));
    // HasLog compares the text without its file and line. With a facility given, the same text
    // under another facility does not count, as the next check shows.
    EXPECT_TRUE(r.HasLog(LOG_AUTH, "WARNING: seteuid(0, 0, 0)"));
    EXPECT_FALSE(r.HasLog(LOG_USER, "WARNING: seteuid(0, 0, 0)"));
    // The bracket in front keeps this prefix from being removed, while the newline at the end of
    // the logged text is gone.
    EXPECT_TRUE(r.HasLog("[HA-upd] ha_log.cpp:7: ready"));
    EXPECT_EQ(r.LogsMatching("^line [0-9]+ x+$").size(), 3000u);
    EXPECT_EQ(r.logs.back().text, "line 2999 " + std::string(300, 'x'));
    EXPECT_FALSE(r.HasLogContaining("burst.cpp"));
}

// A prefix counts when a file name, a colon and digits are followed directly by a space.
// "time:12:30 later" stays whole because a colon follows the 12, and "file.cpp: 12 no" because the
// space comes before the number.
TEST(SandboxSyslog, StripsOnlyAFileLinePrefix) {
    const std::pair<const char *, const char *> cases[] = {
        {"file_get_key_value.cpp:12 Open failed", "Open failed"},
        {"disk/disk_get_cache_file.cpp:7 x y", "x y"},
        {"BootImagesRestore(88): text", "BootImagesRestore(88): text"},
        {"[HA-x] ha.cpp:3: text", "[HA-x] ha.cpp:3: text"},
        {"time:12:30 later", "time:12:30 later"},
        {"file.cpp: 12 no", "file.cpp: 12 no"},
    };
    for (const auto &[in, out] : cases) EXPECT_EQ(bren::sandbox::StripFileLine(in), out) << in;
}

// The shim is preloaded into the command; a 5-second sleep must return at once.
TEST(SandboxInstantWaits, SleepsReturnAtOnceAndAreRecorded) {
    if (InSandbox()) {
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(sleep(5), 0u);
        EXPECT_EQ(usleep(2500), 0);
        // rem starts with nonzero values, so the zero checked below must have been written by the
        // call and was not simply there before.
        struct timespec req = {1, 500000000}, rem = {9, 9};
        EXPECT_EQ(nanosleep(&req, &rem), 0);
        EXPECT_EQ(rem.tv_sec, 0);
        struct timespec quarter = {0, 250000000};
        EXPECT_EQ(clock_nanosleep(CLOCK_MONOTONIC, 0, &quarter, nullptr), 0);
        // The four waits add up to about 6.75 seconds. Staying under 2 shows that they did not
        // really take place.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        return;
    }
    using namespace std::chrono;
    Root root;
    RunResult r = root.RunSelf();
    ASSERT_TRUE(bren::sandbox::ExpectInnerPassed(r));
    // The records come in the order of the calls, each with the duration in the unit of its
    // function: 2500 from usleep are microseconds, and 1 second plus 500000000 ns make 1500 ms.
    ASSERT_EQ(r.sleeps.size(), 4u);
    EXPECT_EQ(r.sleeps[0].function, "sleep");
    EXPECT_EQ(r.sleeps[0].duration, seconds(5));
    EXPECT_EQ(r.sleeps[1].function, "usleep");
    EXPECT_EQ(r.sleeps[1].duration, microseconds(2500));
    EXPECT_EQ(r.sleeps[2].function, "nanosleep");
    EXPECT_EQ(r.sleeps[2].duration, milliseconds(1500));
    EXPECT_EQ(r.sleeps[3].function, "clock_nanosleep");
    EXPECT_EQ(r.sleeps[3].duration, milliseconds(250));

    // Without the shim the same sleeps really happen and nothing is recorded.
    RunOptions plain;
    plain.argv = {"/bin/sleep", "0.2"};
    plain.instantWaits = false;
    auto start = steady_clock::now();
    RunResult slept = root.Run(plain);
    EXPECT_TRUE(slept.Exited(0)) << slept.Describe();
    // Only a lower limit is checked, since a loaded machine may take longer than the 200 ms asked
    // for.
    EXPECT_GE(steady_clock::now() - start, milliseconds(200));
    EXPECT_TRUE(slept.sleeps.empty());
}

// The lambda prepares the root from outside before the run starts. The block after it is the test
// body and runs inside, where it opens the same paths as ordinary files.
SANDBOX_TEST(SandboxSelfExec, BodyRunsInsideTheRoot, [](Root &root) {
    root.File("/etc/breninfo.conf", "support_xa=\"yes\"\n");
    root.File("/proc/sys/kernel/bren_serial", "1234ABC\n");
}) {
    std::ifstream conf("/etc/breninfo.conf");
    std::string line;
    ASSERT_TRUE(std::getline(conf, line));
    EXPECT_EQ(line, "support_xa=\"yes\"");
    std::ifstream serial("/proc/sys/kernel/bren_serial");
    ASSERT_TRUE(std::getline(serial, line));
    EXPECT_EQ(line, "1234ABC");
    EXPECT_EQ(getuid(), 0u);
    // The trees are seen below a folder of the harness, wherever the checkout
    // lives; none of the folders the code under test works in holds any of it.
    struct stat st;
    // The two string literals join into one path: the harness folder followed by the absolute path
    // of the build tree.
    EXPECT_EQ(bren::sandbox::TreePath(BREN_TEST_BINARY_DIR), "/.harness" BREN_TEST_BINARY_DIR);
    EXPECT_EQ(stat(bren::sandbox::TreePath(BREN_TEST_BINARY_DIR).c_str(), &st), 0);
    EXPECT_EQ(stat(BREN_TEST_BINARY_DIR, &st), -1) << "the host path of the build tree is not shown";
    for (const char *dir : {"/tmp", "/run", "/var/tmp", "/var/lib", "/var/log", "/root", "/home/tester", "/mnt"}) {
        std::vector<std::string> names;
        // The iterator throws if a folder cannot be opened, so the loop requires these folders to
        // exist as well as to be empty.
        for (const auto &e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
        EXPECT_EQ(names, std::vector<std::string>{}) << dir;
    }
    // rfind with position 0 returns 0 just when the name begins with "volume". A fresh root must
    // not have any, since tests create the volumes they need.
    for (const auto &e : std::filesystem::directory_iterator("/"))
        EXPECT_NE(e.path().filename().string().rfind("volume", 0), 0u) << e.path();
}

// Each row runs in a root of its own: the row reaches the inner half through
// the environment, and the after step reads the log and the files it left.
// Written out by hand (not as a SANDBOX_TEST) to see every after step.
struct SelfExecRow {
    const char *szName;
    const char *szWord;
};
// Drive takes the rows in this order, and the list of names collected at the end is compared with
// it.
const SelfExecRow kSelfExecRows[] = {{"first", "alpha"}, {"second", "beta"}};

TEST(SandboxSelfExec, EveryRowInAFreshRootAndTheAfterStepSeesItsRun) {
    if (InSandbox()) {
        const char *szWord = std::getenv("ROW_WORD");
        ASSERT_NE(szWord, nullptr);
        std::ifstream in("/etc/row");
        // Reads the whole file, so a stray newline or a remainder of another row would show in the
        // comparison.
        std::string fixture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(fixture, szWord);
        EXPECT_FALSE(std::filesystem::exists("/tmp/left")) << "a row sees nothing of the row before";
        // Serves two checks: the after step of this row must find the file, and the inner half of
        // the next row must not.
        std::ofstream("/tmp/left") << szWord;
        openlog("selfexec", 0, LOG_USER);
        syslog(LOG_ERR, "inner saw %s", szWord);
        closelog();
        return;
    }
    std::vector<std::string> seen;
    // The first lambda fills the root and the environment before a row's run, the second looks at
    // the log and the files after it. Both work in the outer process, which is why the second can
    // add to seen.
    const bren::sandbox::Outer outer = bren::sandbox::Drive(bren::sandbox::Cases(
        kSelfExecRows,
        [](Root &root, RunOptions &options, const SelfExecRow &row) {
            root.File("/etc/row", row.szWord);
            options.env["ROW_WORD"] = row.szWord;
        },
        [&](const RunResult &run, Root &root, const SelfExecRow &row) {
            EXPECT_TRUE(run.HasLog(std::string("inner saw ") + row.szWord)) << run.Describe();
            EXPECT_EQ(root.ReadFile("/tmp/left"), row.szWord);
            seen.push_back(row.szName);
        }));
    // If the rows had been skipped, their after steps would not have run, and the test would have
    // shown nothing.
    EXPECT_FALSE(outer.skipped);
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
}

// Only ever run as the inner half of InnerFailureFailsTheOuterTest.
TEST(SandboxSelfExec, DISABLED_DeliberatelyFailingInner) {
    ASSERT_TRUE(InSandbox());
    ADD_FAILURE() << "deliberate inner failure";
}

TEST(SandboxSelfExec, InnerFailureFailsTheOuterTest) {
    Root root;
    // A test with the DISABLED_ prefix is passed over even when a filter names it, so the inner
    // run needs the extra flag to execute it.
    RunResult r = root.RunSelf("SandboxSelfExec.DISABLED_DeliberatelyFailingInner", {"--gtest_also_run_disabled_tests"});
    EXPECT_FALSE(r.Exited(0)) << r.Describe();
    EXPECT_NE(r.stdoutText.find("deliberate inner failure"), std::string::npos) << r.Describe();
    // ExpectInnerPassed is meant to fail here. The macro catches that failure and checks its text,
    // so it does not count against this test.
    EXPECT_NONFATAL_FAILURE(bren::sandbox::ExpectInnerPassed(r), "deliberate inner failure");

    // A filter that selects nothing passes in gtest's eyes; it must not here.
    RunResult none = root.RunSelf("SandboxSelfExec.NoSuchTest");
    // The status is 0, so it cannot reveal that no test ran; ExpectInnerPassed has to notice it by
    // other means.
    EXPECT_TRUE(none.Exited(0)) << none.Describe();
    EXPECT_NONFATAL_FAILURE(bren::sandbox::ExpectInnerPassed(none), "failed inside the sandbox");
}

TEST(SandboxLoop, Ext2ImageMountsInsideAndIsDetachedAfterwards) {
    // Declared outside the block so that they outlive the root. What the checks at the end look at
    // is the state after its destructor has run.
    std::string image;
    std::vector<std::string> devices;
    {
        Root root;
        const std::string content = root.ScratchPath("bootfiles");
        ASSERT_EQ(mkdir(content.c_str(), 0755), 0);
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before the image is built from the folder.
        std::ofstream(content + "/zImage") << "kernel image\n";
        image = root.ScratchPath("boot.img");
        Root::MakeExt2Image(image, 8, content);
        std::string why;
        // Attaching needs a loop device from the host. Where there is none to be had, the test is
        // skipped with the reason and does not fail.
        if (!root.AttachImage(image, "/dev/brenboot2", &why)) GTEST_SKIP() << why;
        devices = root.LoopDevices();
        // Unmounting and mounting again makes the second cat read rd.gz back through a fresh
        // mount, which shows that the write reached the device.
        RunResult r = root.Shell("mount -t ext2 /dev/brenboot2 /mnt && cat /mnt/zImage && echo new > /mnt/rd.gz"
                                 " && umount /mnt && mount -t ext2 /dev/brenboot2 /mnt && cat /mnt/rd.gz");
        EXPECT_TRUE(r.Exited(0)) << r.Describe();
        EXPECT_EQ(r.stdoutText, "kernel image\nnew\n");
        // Left mounted on purpose: the end of the run's namespace must release it.
        RunResult again = root.Shell("mount -t ext2 /dev/brenboot2 /mnt && test -f /mnt/rd.gz");
        EXPECT_TRUE(again.Exited(0)) << again.Describe();
    }
    ASSERT_EQ(devices.size(), 1u);
    // substr(5) drops "/dev/", so /dev/loop3 leads to /sys/block/loop3. If the device is detached
    // the file cannot be opened and boundTo stays empty; if another program has taken the device
    // since, it names another image. Both differ from image, so the check holds.
    std::ifstream backing("/sys/block/" + devices[0].substr(5) + "/loop/backing_file");
    std::string boundTo;
    std::getline(backing, boundTo);
    EXPECT_NE(boundTo, image) << devices[0] << " is still attached";
    EXPECT_FALSE(HostExists(image)) << "the fixture is removed with the root";
    // Reads the mount table of the test process itself: a mount made during a run must not have
    // spread to the host or have outlived the root.
    std::ifstream mounts("/proc/self/mountinfo");
    std::string mountinfo((std::istreambuf_iterator<char>(mounts)), std::istreambuf_iterator<char>());
    EXPECT_EQ(mountinfo.find("sandboxes/"), std::string::npos) << mountinfo;
}
