// Process utilities: pid files, pid existence, processes by name on the
// real /proc and on a /proc whose cgroup entries say "docker", and the
// retrying read and write.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../programs/proc_report.h"
#include "core/error.h"
#include "core/proc.h"
#include "sandbox.h"

using bren::test::kProcReport;
using bren::test::ScratchDir;

namespace {

void WriteText(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::trunc);
    out << text;
}

// Children that sleep with a marker on their command line.
class Sleepers {
public:
    Sleepers(const std::string &marker, int count) {
        for (int i = 0; i < count; ++i) {
            pid_t pid = fork();
            if (pid == 0) {
                // A clean environment: the sandbox's instant-sleep shim
                // would end the sleep at once.
                char *env[] = {nullptr};
                execle(kProcReport.c_str(), kProcReport.c_str(), "none", "sleep:60", marker.c_str(), nullptr, env);
                _exit(127);
            }
            pids_.push_back(pid);
        }
        // Until exec has happened the children carry the test's command line.
        for (pid_t pid : pids_) {
            for (int tries = 0; tries < 500 && !BLIBCProcNameMatch(pid, "sleep:60"); ++tries) poll(nullptr, 0, 10);
        }
    }
    ~Sleepers() {
        for (pid_t pid : pids_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    const std::vector<pid_t> &pids() const { return pids_; }

private:
    std::vector<pid_t> pids_;
};

TEST(ProcQuery, FileGetUIntReadsOnlyNumbersInRange) {
    ScratchDir dir("proc_query_uint");
    struct Case {
        const char *content;
        int value;
    } const cases[] = {
        {"1234\n", 1234},
        {"  42 trailing", 42},
        {"12abc", 12},
        {"", 0},
        {"text", 0},
        {"0\n", 0},
        {"4294967295", -1},  // the whole unsigned range reads, into an int
        // Beyond it the value would wrap onto small pids ("4294967297" onto 1).
        {"4294967296", 0},
        {"4294967297", 0},
        {"99999999999999999999999", 0},
        {"-4294967295", 0},
        {"-1", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content);
        std::string path = dir / "pid";
        WriteText(path, c.content);
        EXPECT_EQ(c.value, BLIBCFileGetUInt(path.c_str()));
    }
    EXPECT_EQ(-1, BLIBCFileGetUInt(nullptr));
    EXPECT_EQ(-1, BLIBCFileGetUInt((dir / "missing").c_str()));
}

TEST(ProcQuery, PidExists) {
    EXPECT_EQ(1, BLIBCProcPidExists(getpid()));
    // 0 and negative values address process groups, not a process.
    for (pid_t pid : {0, -1, -2, INT_MIN}) EXPECT_EQ(0, BLIBCProcPidExists(pid)) << pid;
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_EQ(gone, waitpid(gone, nullptr, 0));
    EXPECT_EQ(0, BLIBCProcPidExists(gone));

    // A process of another user exists for an unprivileged caller too;
    // through its pid file it is not alive (the signal is not delivered).
    ScratchDir dir("proc_query_exists", true);
    std::string pidFile = dir / "parent.pid";
    WriteText(pidFile, std::to_string(getpid()) + "\n");
    ASSERT_EQ(0, chmod(dir.path().c_str(), 0755));
    pid_t pid = fork();
    if (pid == 0) {
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(10);
        if (BLIBCProcPidExists(getppid()) != 1) _exit(11);
        BLIBCErrSet(0, nullptr, 0);
        if (BLIBCProcSignalByPidFile(pidFile.c_str(), 0) != -1 || BLIBCErrGet() != 0x8100) _exit(12);
        if (BLIBCProcAliveByPidFile(pidFile.c_str()) != 0) _exit(13);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
}

TEST(ProcQuery, SignalByPidFile) {
    ScratchDir dir("proc_query_signal");
    std::string path = dir / "daemon.pid";
    // Only signal 0 here: a wrong answer must not reach a real process.
    for (const char *content : {"0\n", "text\n", "4294967297\n", "-1\n", "2147483648\n"}) {
        SCOPED_TRACE(content);
        WriteText(path, content);
        BLIBCErrSet(0, nullptr, 0);
        EXPECT_EQ(-1, BLIBCProcSignalByPidFile(path.c_str(), 0));
        EXPECT_EQ(0x0900, BLIBCErrGet());
        EXPECT_EQ(0, BLIBCProcAliveByPidFile(path.c_str()));
    }
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(-1, BLIBCProcSignalByPidFile((dir / "missing").c_str(), 0));
    EXPECT_EQ(0x0900, BLIBCErrGet());
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(-1, BLIBCProcSignalByPidFile(nullptr, 0));
    EXPECT_EQ(0x0D00, BLIBCErrGet());

    Sleepers sleeper("bren-signal-target-" + std::to_string(getpid()), 1);
    pid_t pid = sleeper.pids().at(0);
    WriteText(path, std::to_string(pid) + "\n");
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(-1, BLIBCProcSignalByPidFile(path.c_str(), -1));
    EXPECT_EQ(0x0D00, BLIBCErrGet());
    EXPECT_EQ(1, BLIBCProcAliveByPidFile(path.c_str()));
    EXPECT_EQ(0, BLIBCProcSignalByPidFile(path.c_str(), SIGTERM));
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(-1, BLIBCProcSignalByPidFile(path.c_str(), 0));
    EXPECT_EQ(0x8100, BLIBCErrGet());
}

TEST(ProcQuery, ProcessesByName) {
    const std::string marker = "bren-ps-marker-" + std::to_string(getpid());
    EXPECT_EQ(0, BLIBCProcIsProcAlive((marker + "-none").c_str()));
    EXPECT_EQ(0, BLIBCProcPs((marker + "-none").c_str(), nullptr, 0));
    Sleepers three(marker, 3);
    // The marker is only an argument, yet it matches.
    EXPECT_EQ(1, BLIBCProcIsProcAlive(marker.c_str()));
    EXPECT_EQ(1, BLIBCProcPs(marker.c_str(), nullptr, 0));
    pid_t pids[8] = {};
    ASSERT_EQ(3, BLIBCProcPs(marker.c_str(), pids, 8));
    std::vector<pid_t> found(pids, pids + 3);
    std::sort(found.begin(), found.end());
    std::vector<pid_t> want = three.pids();
    std::sort(want.begin(), want.end());
    EXPECT_EQ(want, found);
    EXPECT_EQ(2, BLIBCProcPs(marker.c_str(), pids, 2));
    for (pid_t pid : three.pids()) EXPECT_EQ(1, BLIBCProcNameMatch(pid, "sleep:60 bren-ps"));

    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(-1, BLIBCProcPs(nullptr, nullptr, 0));
    EXPECT_EQ(0x0D00, BLIBCErrGet());
    EXPECT_EQ(-1, BLIBCProcPs(marker.c_str(), pids, 0));
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(0, BLIBCProcIsProcAlive(nullptr));
    EXPECT_EQ(0x0D00, BLIBCErrGet());
}

TEST(ProcQuery, EmptyCommandLineMatchesByStatLine) {
    // A zombie has an empty command line, as a kernel thread has; its stat
    // line still names it.
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_NAME, "brenzomb", 0, 0, 0);
        _exit(0);
    }
    siginfo_t info;
    ASSERT_EQ(0, waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT));
    EXPECT_EQ(1, BLIBCProcNameMatch(pid, "(brenzomb)"));
    EXPECT_EQ(1, BLIBCProcIsProcAlive("brenzomb"));
    EXPECT_EQ(0, BLIBCProcNameMatch(pid, "brenzomb-other"));
    waitpid(pid, nullptr, 0);
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(0, BLIBCProcNameMatch(pid, "brenzomb"));
    EXPECT_EQ(0x0900, BLIBCErrGet());
    EXPECT_EQ(0, BLIBCProcNotInDocker(pid));
}

// Binds a fixture over a /proc entry of this sandbox's own mount namespace.
bool FakeCgroup(pid_t pid, const std::string &content) {
    std::string fixture = "/tmp/cgroup." + std::to_string(pid) + "." + std::to_string(content.size());
    WriteText(fixture, content);
    std::string target = "/proc/" + std::to_string(pid) + "/cgroup";
    return mount(fixture.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

// When set, listing "/proc" fails as on a machine without procfs.
bool g_procUnlistable = false;

}  // namespace

// Stands in for the C library's opendir in this test program only.
extern "C" DIR *opendir(const char *name) {
    if (g_procUnlistable && std::strcmp(name, "/proc") == 0) {
        errno = ENOENT;
        return nullptr;
    }
    using Real = DIR *(*)(const char *);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "opendir"));
    return real(name);
}

namespace {

SANDBOX_TEST(ProcQuery, ProcThatCannotBeListedIsLogged, [](bren::sandbox::Root &) {},
             [](const bren::sandbox::RunResult &r, bren::sandbox::Root &) {
                 EXPECT_TRUE(r.HasLog("Fail to enum /proc")) << r.Describe();
             }) {
    pid_t pids[2] = {};
    g_procUnlistable = true;
    EXPECT_EQ(-1, BLIBCProcPs("init", pids, 2));
    g_procUnlistable = false;
    EXPECT_GE(BLIBCProcPs("init", pids, 2), 0);
}

SANDBOX_TEST(ProcQuery, ContainerProcessesAreSkippedOnTheHost) {
    const std::string marker = "bren-docker-marker";
    Sleepers two(marker, 2);
    pid_t host = two.pids().at(0);
    pid_t contained = two.pids().at(1);
    ASSERT_TRUE(FakeCgroup(1, "12:pids:/init.scope\n0::/init.scope\n"));
    ASSERT_TRUE(FakeCgroup(host, "12:pids:/user.slice\n"));
    ASSERT_TRUE(FakeCgroup(contained, "12:pids:/docker/4f1e0c\n0::/\n"));
    EXPECT_EQ(1, BLIBCProcNotInDocker(1));
    EXPECT_EQ(1, BLIBCProcNotInDocker(host));
    EXPECT_EQ(0, BLIBCProcNotInDocker(contained));

    pid_t pids[4] = {};
    ASSERT_EQ(1, BLIBCProcPs(marker.c_str(), pids, 4));
    EXPECT_EQ(host, pids[0]);

    // Run inside a container, every process that /proc shows counts.
    ASSERT_TRUE(FakeCgroup(1, "12:pids:/docker/77aa\n"));
    EXPECT_EQ(2, BLIBCProcPs(marker.c_str(), pids, 4));
    // Only the first line tells.
    ASSERT_TRUE(FakeCgroup(contained, "0::/\n1:cpu:/docker/4f1e0c\n"));
    EXPECT_EQ(1, BLIBCProcNotInDocker(contained));
    ASSERT_TRUE(FakeCgroup(contained, ""));
    EXPECT_EQ(0, BLIBCProcNotInDocker(contained));
}

int g_alarms = 0;
void OnAlarm(int) { ++g_alarms; }

// SIGALRM every 20 ms, interrupting blocked calls (no SA_RESTART).
class AlarmTicker {
public:
    explicit AlarmTicker(bool repeat) {
        struct sigaction sa = {};
        sa.sa_handler = OnAlarm;
        sigaction(SIGALRM, &sa, nullptr);
        g_alarms = 0;
        struct itimerval tv = {};
        tv.it_value.tv_usec = 20000;
        if (repeat) tv.it_interval.tv_usec = 20000;
        setitimer(ITIMER_REAL, &tv, nullptr);
    }
    ~AlarmTicker() {
        struct itimerval off = {};
        setitimer(ITIMER_REAL, &off, nullptr);
    }
};

TEST(ProcQuery, ReadAndWriteRetryThreeTimesWhileInterrupted) {
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    char buf[64];
    {
        // Nothing ever arrives: three interrupted reads, then -1.
        AlarmTicker ticker(true);
        errno = 777;
        EXPECT_EQ(-1, BLIBCProcRead(fds[0], buf, sizeof(buf)));
        EXPECT_EQ(777, errno);
        EXPECT_EQ(3, g_alarms);
    }
    {
        // One interruption, then the data.
        pid_t pid = fork();
        if (pid == 0) {
            poll(nullptr, 0, 200);
            (void)!write(fds[1], "late", 4);
            _exit(0);
        }
        AlarmTicker ticker(false);
        errno = 778;
        EXPECT_EQ(4, BLIBCProcRead(fds[0], buf, sizeof(buf)));
        EXPECT_EQ(778, errno);
        EXPECT_EQ(1, g_alarms);
        waitpid(pid, nullptr, 0);
    }
    // Fill the pipe so that the next write blocks.
    ASSERT_EQ(0, fcntl(fds[1], F_SETFL, O_NONBLOCK));
    while (write(fds[1], buf, sizeof(buf)) > 0) {
    }
    ASSERT_EQ(0, fcntl(fds[1], F_SETFL, 0));
    {
        AlarmTicker ticker(true);
        errno = 779;
        EXPECT_EQ(-1, BLIBCProcWrite(fds[1], "x", 1));
        EXPECT_EQ(779, errno);
        EXPECT_EQ(3, g_alarms);
    }
    close(fds[0]);
    close(fds[1]);

    int fd = open("/dev/null", O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(0, BLIBCProcRead(fd, buf, sizeof(buf)));
    EXPECT_EQ(3, BLIBCProcWrite(fd, "abc", 3));
    struct Bad {
        int fd;
        bool nullBuf;
        size_t count;
    } const bad[] = {{fd, true, 1}, {fd, false, 0}, {-1, false, 1}};
    for (const Bad &b : bad) {
        BLIBCErrSet(0, nullptr, 0);
        EXPECT_EQ(-1, BLIBCProcRead(b.fd, b.nullBuf ? nullptr : buf, b.count));
        EXPECT_EQ(0x0D00, BLIBCErrGet());
        BLIBCErrSet(0, nullptr, 0);
        EXPECT_EQ(-1, BLIBCProcWrite(b.fd, b.nullBuf ? nullptr : buf, b.count));
        EXPECT_EQ(0x0D00, BLIBCErrGet());
    }
    close(fd);
}

}  // namespace
