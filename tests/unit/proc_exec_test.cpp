// Running programs: the child set-up of each flags word, seen by an observer
// program, and the result conventions that callers branch on.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "../programs/proc_report.h"
#include "core/error.h"
#include "core/proc.h"
#include "core/util.h"

using bren::test::kProcReport;
using bren::test::ProcReport;
using bren::test::ScratchDir;

namespace {

std::string SelfFdTarget(int fd) {
    char buf[256];
    ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof(buf) - 1);
    return n < 0 ? "" : std::string(buf, static_cast<size_t>(n));
}

// A detached program's file appears, whole, some time after the call returned.
bool WaitForFile(const std::string &path) {
    for (int i = 0; i < 100; ++i) {
        if (std::filesystem::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

struct SetupCase {
    unsigned int flags;
    bool pathOnlyEnv;
    bool cwdRoot;
    bool newSession;
    bool niceZero;
    bool stdioNull;
    bool extraFdClosed;
};

TEST(ProcExec, ChildSetupOfEachFlagsWord) {
    ASSERT_TRUE(std::filesystem::exists(kProcReport)) << kProcReport;
    ScratchDir dir("proc_exec_setup");
    const SetupCase cases[] = {
        {0xBB, true, true, true, true, true, false},
        {0xAB, true, false, true, true, true, false},
        {0xB3, false, true, true, true, true, false},
        {0xBB | PROC_FORK_CLOSE_FDS, true, true, true, true, true, true},
        {0x00, false, false, false, false, false, false},
    };
    // What the caller hands down: an extra variable, its own directory, a
    // raised nice value and an inheritable descriptor.
    ASSERT_EQ(0, setenv("BREN_PROC_MARK", "kept", 1));
    ASSERT_EQ(0, setenv("PATH", "/usr/bin:/bin:/bren-marker", 1));
    ASSERT_EQ(0, chdir(dir.path().c_str()));
    ASSERT_EQ(0, setpriority(PRIO_PROCESS, 0, 5));
    int extraFd = open((dir / "inherited").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(extraFd, 3);
    const std::string extraTarget = SelfFdTarget(extraFd);
    // Standard streams that are plainly not /dev/null; the test's own output
    // comes back afterwards.
    int saved[3];
    for (int fd = 0; fd <= 2; ++fd) {
        saved[fd] = dup(fd);
        int s = open((dir / ("stdio" + std::to_string(fd))).c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(s, 0);
        ASSERT_EQ(fd, dup2(s, fd));
        close(s);
    }
    bren::ScopeExit restoreStdio([&] {
        for (int fd = 0; fd <= 2; ++fd) {
            dup2(saved[fd], fd);
            close(saved[fd]);
        }
    });
    const std::string callerSid = std::to_string(getsid(0));

    for (const SetupCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
        std::string report = dir / ("report." + std::to_string(c.flags));
        ASSERT_EQ(0, BLIBCExecl(kProcReport.c_str(), c.flags, report.c_str(), "two words", nullptr));
        ProcReport r = ProcReport::Load(report);
        ASSERT_TRUE(r.valid());

        EXPECT_EQ((std::vector<std::string>{kProcReport, report, "two words"}), r.All("argv"));
        if (c.pathOnlyEnv) {
            EXPECT_EQ(std::vector<std::string>{"PATH=/usr/bin:/bin:/bren-marker"}, r.All("env"));
        } else {
            auto env = r.All("env");
            EXPECT_NE(env.end(), std::find(env.begin(), env.end(), "BREN_PROC_MARK=kept"));
        }
        EXPECT_EQ(c.cwdRoot ? "/" : dir.path(), r.Get("cwd"));
        if (c.newSession) {
            EXPECT_EQ(r.Get("pid"), r.Get("sid"));
        } else {
            EXPECT_EQ(callerSid, r.Get("sid"));
        }
        EXPECT_EQ(c.niceZero ? "0" : "5", r.Get("nice"));
        for (int fd = 0; fd <= 2; ++fd) {
            EXPECT_EQ(c.stdioNull ? "/dev/null" : SelfFdTarget(fd), r.Fd(fd)) << "fd " << fd;
        }
        EXPECT_EQ(c.extraFdClosed, !r.HasFdTarget(extraTarget));
        EXPECT_EQ("0,0,0", r.Get("uid"));
    }
    close(extraFd);
}

TEST(ProcExec, EnvironmentWithoutPathIsEmptied) {
    ScratchDir dir("proc_exec_nopath");
    ASSERT_EQ(0, unsetenv("PATH"));
    ASSERT_EQ(0, setenv("BREN_PROC_MARK", "dropped", 1));
    std::string report = dir / "report";
    ASSERT_EQ(0, BLIBCExecl(kProcReport.c_str(), PROC_FORK_DEFAULT, report.c_str(), nullptr));
    ProcReport r = ProcReport::Load(report);
    ASSERT_TRUE(r.valid());
    EXPECT_TRUE(r.All("env").empty());
}

struct ResultCase {
    const char *what;
    std::string path;
    std::vector<const char *> args;
    int result;
    int code;
};

TEST(ProcExec, ResultConventions) {
    const ResultCase cases[] = {
        {"sync", "/bin/sync", {}, 0, 0},
        {"exit 3", kProcReport, {"none", "exit:3"}, 3, 0},
        {"exit 200", kProcReport, {"none", "exit:200"}, 200, 0},
        {"missing program", "/nonexistent/bren-program", {}, 255, 0},
        {"relative path", "bren_proc_report", {"none"}, 255, 0},
        {"killed", kProcReport, {"none", "signal:9"}, -1, 0x2A00},
        {"terminated", kProcReport, {"none", "signal:15"}, -1, 0x2A00},
    };
    for (const ResultCase &c : cases) {
        SCOPED_TRACE(c.what);
        BLIBCErrSet(0, nullptr, 0);
        std::vector<const char *> a = c.args;
        a.resize(4, nullptr);
        EXPECT_EQ(c.result, BLIBCExecl(c.path.c_str(), PROC_FORK_DEFAULT, a[0], a[1], a[2], a[3], nullptr));
        EXPECT_EQ(c.code, BLIBCErrGet());
        EXPECT_EQ(c.result, BLIBCExec(c.path.c_str(), a[0], a[1], a[2], a[3]));
    }
}

TEST(ProcExec, ExecPassesItsFourArgumentsInOrder) {
    ScratchDir dir("proc_exec_four");
    std::string report = dir / "report";
    ASSERT_EQ(0, BLIBCExec(kProcReport.c_str(), report.c_str(), "b", "c d", "e"));
    EXPECT_EQ((std::vector<std::string>{kProcReport, report, "b", "c d", "e"}),
              ProcReport::Load(report).All("argv"));
    // Always with the word 0xBB: among others null streams, the root as the
    // working directory and a session of its own.
    const ProcReport r = ProcReport::Load(report);
    EXPECT_EQ("/", r.Get("cwd"));
    EXPECT_EQ(r.Get("pid"), r.Get("sid"));
    for (int fd = 0; fd <= 2; ++fd) EXPECT_EQ("/dev/null", r.Fd(fd)) << "fd " << fd;
}

TEST(ProcExec, ExecvResults) {
    ScratchDir dir("proc_execv");
    std::string report = dir / "report";
    char *exit7[] = {const_cast<char *>("observer"), const_cast<char *>(report.c_str()),
                     const_cast<char *>("exit:7"), nullptr};
    EXPECT_EQ(7, BLIBCExecv(kProcReport.c_str(), exit7, 1));
    ProcReport r = ProcReport::Load(report);
    // argv[0] is the caller's; the standard streams are /dev/null and
    // nothing else of the set-up is applied.
    EXPECT_EQ("observer", r.All("argv").at(0));
    EXPECT_EQ("/dev/null", r.Fd(0));
    EXPECT_EQ("/dev/null", r.Fd(2));
    EXPECT_EQ(std::to_string(getsid(0)), r.Get("sid"));

    char *killed[] = {const_cast<char *>("observer"), const_cast<char *>("none"),
                      const_cast<char *>("signal:9"), nullptr};
    EXPECT_EQ(-1, BLIBCExecv(kProcReport.c_str(), killed, 1));
    EXPECT_EQ(255, BLIBCExecv("/nonexistent/bren-program", killed, 1));

    std::string late = dir / "detached";
    char *detached[] = {const_cast<char *>("observer"), const_cast<char *>(late.c_str()), nullptr};
    EXPECT_EQ(0, BLIBCExecv(kProcReport.c_str(), detached, 0));
    ASSERT_TRUE(WaitForFile(late));
    EXPECT_EQ("/dev/null", ProcReport::Load(late).Fd(1));
}

TEST(ProcExec, DetachedProgramIsNotWaitedFor) {
    ScratchDir dir("proc_exec_detach");
    std::string report = dir / "report";
    // The grandchild goes on only once the call has returned.
    const std::string gate = dir / "returned";
    EXPECT_EQ(0, BLIBCExecl(kProcReport.c_str(), PROC_FORK_DEFAULT | PROC_FORK_DETACH, "none",
                            ("wait:" + gate).c_str(), ("stdin:" + report).c_str(), nullptr));
    EXPECT_FALSE(std::filesystem::exists(report));
    std::ofstream(gate).flush();
    // It finishes on its own.
    EXPECT_TRUE(WaitForFile(report));

    pid_t pid = BLIBCProcForkEx(PROC_FORK_DETACH);
    if (pid == 0) _exit(0);
    EXPECT_EQ(1, pid);
}

struct SigchldCase {
    const char *what;
    void (*handler)(int);
    int flags;
    int execlResult;
    int execvResult;
};

TEST(ProcExec, SigchldDispositionAroundTheWait) {
    const SigchldCase cases[] = {
        // The kernel would reap the child before the wait: the flag is
        // lifted for the call and put back afterwards.
        {"SA_NOCLDWAIT", SIG_DFL, SA_NOCLDWAIT, 3, 3},
        // An ignored SIGCHLD is left alone: the child is gone at the wait.
        {"SIG_IGN", SIG_IGN, 0, 0, -1},
        {"default", SIG_DFL, 0, 3, 3},
    };
    char *exit3[] = {const_cast<char *>("observer"), const_cast<char *>("none"), const_cast<char *>("exit:3"),
                     nullptr};
    for (const SigchldCase &c : cases) {
        SCOPED_TRACE(c.what);
        struct sigaction sa = {};
        sa.sa_handler = c.handler;
        sa.sa_flags = c.flags;
        ASSERT_EQ(0, sigaction(SIGCHLD, &sa, nullptr));
        EXPECT_EQ(c.execlResult, BLIBCExecl(kProcReport.c_str(), PROC_FORK_DEFAULT, "none", "exit:3", nullptr));
        struct sigaction after;
        ASSERT_EQ(0, sigaction(SIGCHLD, nullptr, &after));
        EXPECT_EQ(c.handler, after.sa_handler);
        EXPECT_EQ(c.flags & SA_NOCLDWAIT, after.sa_flags & SA_NOCLDWAIT);

        EXPECT_EQ(c.execvResult, BLIBCExecv(kProcReport.c_str(), exit3, 1));
        ASSERT_EQ(0, sigaction(SIGCHLD, nullptr, &after));
        EXPECT_EQ(c.handler, after.sa_handler);
        EXPECT_EQ(c.flags & SA_NOCLDWAIT, after.sa_flags & SA_NOCLDWAIT);
    }
}

// A process that may not fork: an unprivileged user with no process left
// under RLIMIT_NPROC.
TEST(ProcExec, ForkFailure) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        struct rlimit none = {0, 0};
        struct sigaction sa = {};
        sa.sa_handler = SIG_DFL;
        sa.sa_flags = SA_NOCLDWAIT;
        if (setrlimit(RLIMIT_NPROC, &none) != 0 || setresgid(65534, 65534, 65534) != 0 ||
            setresuid(65534, 65534, 65534) != 0 || sigaction(SIGCHLD, &sa, nullptr) != 0)
            _exit(10);
        BLIBCErrSet(0, nullptr, 0);
        if (BLIBCExecl("/bin/true", PROC_FORK_DEFAULT, nullptr) != -1) _exit(11);
        if (BLIBCErrGet() != 0x2A00) _exit(12);
        struct sigaction after;
        if (sigaction(SIGCHLD, nullptr, &after) != 0 || !(after.sa_flags & SA_NOCLDWAIT)) _exit(13);
        char *argv[] = {const_cast<char *>("true"), nullptr};
        if (BLIBCExecv("/bin/true", argv, 1) != -1) _exit(14);
        if (sigaction(SIGCHLD, nullptr, &after) != 0 || !(after.sa_flags & SA_NOCLDWAIT)) _exit(15);
        BLIBCErrSet(0, nullptr, 0);
        if (BLIBCProcForkEx(PROC_FORK_DEFAULT) != -1 || BLIBCErrGet() != 0x9700) _exit(16);
        BLIBCErrSet(0, nullptr, 0);
        if (BLIBCProcFork() != -1 || BLIBCErrGet() != 0x9700) _exit(17);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
}

TEST(ProcExec, ProcForkPutsTheChildStreamsOnDevNull) {
    pid_t pid = BLIBCProcFork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        for (int fd = 0; fd <= 2; ++fd) {
            if (SelfFdTarget(fd) != "/dev/null") _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE("/dev/null", SelfFdTarget(2));
}

}  // namespace
