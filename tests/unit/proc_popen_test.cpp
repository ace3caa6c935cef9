// Pipes to children: the modes and their descriptor plumbing, the raw wait
// status of BLIBCPclose, and reading a line across a signal.
#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../programs/proc_report.h"
#include "core/error.h"
#include "core/proc.h"

using bren::test::kProcReport;
using bren::test::ProcReport;
using bren::test::ScratchDir;

namespace {

std::vector<std::string> ReadLines(FILE *fp) {
    std::vector<std::string> lines;
    char buf[4096];
    while (BLIBCProcFgets(buf, sizeof(buf), fp)) {
        std::string line = buf;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string SelfFdTarget(int fd) {
    char buf[256];
    ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof(buf) - 1);
    return n < 0 ? "" : std::string(buf, static_cast<size_t>(n));
}

struct ReadModeCase {
    const char *mode;
    std::vector<std::string> lines;  // what the caller reads
    bool cloexec;                    // the caller's end after the call
};

TEST(ProcPopen, ReadModesRouteTheChildStreams) {
    const ReadModeCase cases[] = {
        {"r", {"to-stdout"}, false},
        {"re", {"to-stdout"}, true},
        {"rE", {"to-stderr"}, false},
        {"Er", {"to-stderr"}, false},
        {"rB", {"to-stdout", "to-stderr"}, false},
        {"rBe", {"to-stdout", "to-stderr"}, true},
    };
    for (const ReadModeCase &c : cases) {
        SCOPED_TRACE(c.mode);
        FILE *fp = BLIBCPopen(kProcReport.c_str(), c.mode, "none", "out:to-stdout", "err:to-stderr", nullptr);
        ASSERT_NE(nullptr, fp);
        int fdFlags = fcntl(fileno(fp), F_GETFD);
        EXPECT_EQ(c.cloexec, (fdFlags & FD_CLOEXEC) != 0);
        EXPECT_EQ(c.lines, ReadLines(fp));
        EXPECT_EQ(0, BLIBCPclose(fp));
    }
}

TEST(ProcPopen, ReadModeChildStreams) {
    FILE *fp = BLIBCPopen(kProcReport.c_str(), "r", "-", nullptr);
    ASSERT_NE(nullptr, fp);
    std::string out;
    for (const std::string &line : ReadLines(fp)) out += line + "\n";
    std::string pipe = SelfFdTarget(fileno(fp));
    EXPECT_EQ(0, BLIBCPclose(fp));
    ProcReport r = ProcReport::Parse(out);
    EXPECT_EQ("/dev/null", r.Fd(0));
    EXPECT_EQ(pipe, r.Fd(1));
    EXPECT_EQ("/dev/null", r.Fd(2));
    // No set-up of the runner: the caller's directory and environment.
    EXPECT_EQ(std::to_string(getsid(0)), r.Get("sid"));
}

TEST(ProcPopen, WriteModeFeedsTheChildStandardInput) {
    ScratchDir dir("proc_popen_write");
    std::string copy = dir / "stdin-copy";
    std::string report = dir / "report";
    FILE *fp = BLIBCPopen(kProcReport.c_str(), "w", report.c_str(), ("stdin:" + copy).c_str(), nullptr);
    ASSERT_NE(nullptr, fp);
    std::string pipe = SelfFdTarget(fileno(fp));
    ASSERT_GE(std::fputs("line one\nline two\n", fp), 0);
    EXPECT_EQ(0, BLIBCPclose(fp));
    std::ifstream in(copy);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ("line one\nline two\n", content);
    ProcReport r = ProcReport::Load(report);
    EXPECT_EQ(pipe, r.Fd(0));
    EXPECT_EQ("/dev/null", r.Fd(1));
    EXPECT_EQ("/dev/null", r.Fd(2));
}

TEST(ProcPopen, PcloseGivesTheRawWaitStatus) {
    struct Case {
        const char *what;
        std::string path;
        const char *action;
        int status;
    } const cases[] = {
        {"exit 0", kProcReport, "exit:0", 0},
        {"exit 1", kProcReport, "exit:1", 256},
        {"exit 3", kProcReport, "exit:3", 768},
        {"killed", kProcReport, "signal:9", 9},
        {"missing program", "/nonexistent/bren-program", "exit:0", 127 << 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FILE *fp = BLIBCPopen(c.path.c_str(), "r", "none", c.action, nullptr);
        ASSERT_NE(nullptr, fp);
        EXPECT_TRUE(ReadLines(fp).empty());
        EXPECT_EQ(c.status, BLIBCPclose(fp));
    }
}

TEST(ProcPopen, RefusedArguments) {
    char *argv[] = {const_cast<char *>("x"), nullptr};
    const char *modes[] = {"", "rw", "wr", "e", "x", "rq", "R", "r ", "EB"};
    for (const char *mode : modes) {
        SCOPED_TRACE(mode);
        BLIBCErrSet(0, nullptr, 0);
        EXPECT_EQ(nullptr, BLIBCProcPopenEx(kProcReport.c_str(), mode, argv));
        EXPECT_EQ(0x0D00, BLIBCErrGet());
    }
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(nullptr, BLIBCProcPopenEx(nullptr, "r", argv));
    EXPECT_EQ(0x0D00, BLIBCErrGet());
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(nullptr, BLIBCProcPopenEx(kProcReport.c_str(), nullptr, argv));
    EXPECT_EQ(0x0D00, BLIBCErrGet());
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(nullptr, BLIBCProcPopenEx(kProcReport.c_str(), "r", nullptr));
    EXPECT_EQ(0x0D00, BLIBCErrGet());
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(-1, BLIBCPclose(nullptr));
    EXPECT_EQ(0x0D00, BLIBCErrGet());
}

TEST(ProcPopen, PcloseOfAForeignStreamLeavesItOpen) {
    FILE *fp = std::fopen("/dev/null", "r");
    ASSERT_NE(nullptr, fp);
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(-1, BLIBCPclose(fp));
    EXPECT_EQ(0xE300, BLIBCErrGet());
    EXPECT_NE(-1, fcntl(fileno(fp), F_GETFD));
    EXPECT_EQ(0, std::fclose(fp));
}

TEST(ProcPopen, ALaterChildHoldsNoPipeOfAnEarlierOne) {
    // Without e the first stream's descriptor is inheritable; the second
    // child must still not hold it, or the first child would never see
    // end-of-file on its input.
    FILE *first = BLIBCPopen(kProcReport.c_str(), "w", "none", "stdin:/dev/null", nullptr);
    ASSERT_NE(nullptr, first);
    std::string firstPipe = SelfFdTarget(fileno(first));
    FILE *second = BLIBCPopen(kProcReport.c_str(), "r", "-", nullptr);
    ASSERT_NE(nullptr, second);
    std::string out;
    for (const std::string &line : ReadLines(second)) out += line + "\n";
    EXPECT_EQ(0, BLIBCPclose(second));
    ProcReport r = ProcReport::Parse(out);
    ASSERT_TRUE(r.valid());
    EXPECT_FALSE(r.HasFdTarget(firstPipe)) << out;
    EXPECT_EQ(0, BLIBCPclose(first));
}

// The child writes its line only after the alarm has struck twice while
// the reader was inside BLIBCProcFgets: the read was interrupted for sure.
volatile sig_atomic_t g_inFgets = 0;
volatile sig_atomic_t g_strikesInFgets = 0;
const char *g_szGate = nullptr;

void OnAlarm(int) {
    if (!g_inFgets) return;
    const sig_atomic_t strikes = g_strikesInFgets + 1;
    g_strikesInFgets = strikes;
    if (strikes == 2) ::close(::open(g_szGate, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
}

TEST(ProcPopen, FgetsSurvivesASignalAndKeepsErrno) {
    // Interruptions while the child still waits: a plain fgets would give
    // up; the line arrives afterwards.
    ScratchDir dir("proc_popen_signal");
    const std::string gate = dir / "interrupted";
    g_szGate = gate.c_str();
    struct sigaction sa = {};
    sa.sa_handler = OnAlarm;
    sa.sa_flags = 0;  // no SA_RESTART: the read fails with EINTR
    ASSERT_EQ(0, sigaction(SIGALRM, &sa, nullptr));
    FILE *fp = BLIBCPopen(kProcReport.c_str(), "r", "none", ("wait:" + gate).c_str(), "out:late line", nullptr);
    ASSERT_NE(nullptr, fp);
    struct itimerval every = {};
    every.it_value.tv_usec = 20000;
    every.it_interval.tv_usec = 20000;
    char buf[64];
    errno = 4242;
    g_inFgets = 1;
    ASSERT_EQ(0, setitimer(ITIMER_REAL, &every, nullptr));
    const char *line = BLIBCProcFgets(buf, sizeof(buf), fp);
    const int err = errno;
    g_inFgets = 0;
    const struct itimerval off = {};
    ASSERT_EQ(0, setitimer(ITIMER_REAL, &off, nullptr));
    ASSERT_NE(nullptr, line);
    EXPECT_GE(g_strikesInFgets, 2);
    EXPECT_EQ(4242, err);
    EXPECT_STREQ("late line\n", buf);
    errno = 4343;
    EXPECT_EQ(nullptr, BLIBCProcFgets(buf, sizeof(buf), fp));
    EXPECT_EQ(4343, errno);
    EXPECT_EQ(0, BLIBCPclose(fp));

    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(nullptr, BLIBCProcFgets(buf, 0, stdin));
    EXPECT_EQ(0x0D00, BLIBCErrGet());
    EXPECT_EQ(nullptr, BLIBCProcFgets(nullptr, 10, stdin));
    EXPECT_EQ(nullptr, BLIBCProcFgets(buf, 10, nullptr));
}

}  // namespace
