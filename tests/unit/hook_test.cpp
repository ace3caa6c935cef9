// The hook runner: which rows of a table run for an installed build, how a
// failing hard or soft row ends the walk, how an action's result crosses
// the process boundary, and the stream reader the HA hooks share.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hapeer/hapeer.h"
#include "hook/hook.h"
#include "hook/hook_internal.h"
#include "keyvault/keyvault.h"

namespace {

// Each action runs in a child of its own: it reports to the test through a
// pipe that the child inherits.
int g_report = -1;

template <char Id, int Result>
int Act() {
    const char id = Id;
    if (write(g_report, &id, 1) != 1) return 99;
    return Result;
}

class Report {
public:
    Report() {
        EXPECT_EQ(pipe2(fds_, O_NONBLOCK), 0);
        g_report = fds_[1];
    }
    ~Report() {
        close(fds_[0]);
        close(fds_[1]);
    }
    // The ids of the actions that ran, in order.
    std::string Take() {
        std::string ran;
        char buf[64];
        ssize_t n;
        while ((n = read(fds_[0], buf, sizeof buf)) > 0) ran.append(buf, static_cast<size_t>(n));
        return ran;
    }

private:
    int fds_[2] = {-1, -1};
};

constexpr int kSoft = HOOK_TYPE_SOFT;
constexpr int kHard = HOOK_TYPE_HARD;

}  // namespace

TEST(HookTable, RowsApplyUpToTheirBuild) {
    // The versions of the real pre table; every action succeeds.
    const HookEntry table[] = {
        {0, Act<'a', 0>, kHard},     {0, Act<'b', 0>, kHard}, {23722, Act<'k', 0>, kSoft},
        {25000, Act<'p', 0>, kHard}, {0, nullptr, 0},
    };
    const struct {
        uint32_t build;
        const char *ran;
    } cases[] = {
        {0, "abkp"},  // unknown build: everything
        {23721, "abkp"},
        {23722, "abkp"},
        {23723, "abp"},
        {25000, "abp"},
        {25001, "ab"},
    };
    for (const auto &c : cases) {
        Report report;
        EXPECT_EQ(updater::hook::TableRun(table, 1, c.build), 0) << c.build;
        EXPECT_EQ(report.Take(), c.ran) << "build " << c.build;
    }
}

TEST(HookTable, FailingRowsInPreAndPostRuns) {
    const struct {
        const char *what;
        HookEntry table[4];
        int fPre;
        int result;
        const char *ran;
    } cases[] = {
        {"hard pre failure stops the walk with its code",
         {{0, Act<'a', 0>, kHard}, {0, Act<'b', 56>, kHard}, {0, Act<'c', 0>, kHard}, {0, nullptr, 0}}, 1, 56, "ab"},
        {"an action's -1 arrives as 255",
         {{0, Act<'a', -1>, kHard}, {0, Act<'b', 0>, kHard}, {0, nullptr, 0}, {}}, 1, 255, "a"},
        {"soft pre failure is passed over",
         {{23722, Act<'k', -1>, kSoft}, {25000, Act<'p', 0>, kHard}, {0, nullptr, 0}, {}}, 1, 0, "kp"},
        {"soft then hard failure",
         {{0, Act<'k', 3>, kSoft}, {0, Act<'p', -1>, kHard}, {0, Act<'z', 0>, kHard}, {0, nullptr, 0}}, 1, 255, "kp"},
        {"post failures never stop the walk",
         {{0, Act<'a', -1>, kHard}, {0, Act<'b', 7>, kHard}, {0, Act<'c', 0>, kHard}, {0, nullptr, 0}}, 0, 0, "abc"},
    };
    for (const auto &c : cases) {
        Report report;
        EXPECT_EQ(updater::hook::TableRun(c.table, c.fPre, 0), c.result) << c.what;
        EXPECT_EQ(report.Take(), c.ran) << c.what;
    }
}

namespace {

int Crash() {
    std::signal(SIGSEGV, SIG_DFL);
    raise(SIGSEGV);
    return 0;
}
int Exit300() { return 300; }

}  // namespace

TEST(HookActionFork, ChildResultBecomesTheStatusByte) {
    Report report;
    EXPECT_EQ(HookActionFork(Act<'x', 0>), 0);
    EXPECT_EQ(HookActionFork(Act<'x', 58>), 58);
    EXPECT_EQ(HookActionFork(Act<'x', -1>), 255);
    EXPECT_EQ(HookActionFork(Exit300), 300 & 0xFF);
    // A crashed action did not succeed, though its status byte reads 0.
    EXPECT_EQ(HookActionFork(Crash), -1);
    EXPECT_EQ(HookActionFork(nullptr), -1);
}

TEST(HookActionsRun, MissingEntryOrAction) {
    Report report;
    EXPECT_EQ(HookActionsRun(nullptr, 0), -1);
    const HookEntry noAction = {0, nullptr, kHard};
    EXPECT_EQ(HookActionsRun(&noAction, 0), -1);
    const HookEntry passed = {100, Act<'x', 5>, kHard};
    EXPECT_EQ(HookActionsRun(&passed, 101), 0);
    EXPECT_EQ(HookActionsRun(&passed, 100), 5);
}

TEST(HookTable, TheTablesOfTheUpgrade) {
    const HookEntry pre[] = {
        {0, VmUpgradePrepare, kHard},
        {0, HaAisPatchRemoteBuiltin, kHard},
        {0, HaAisPatchRemote, kHard},
        {0, HaInfoRemoteCopy, kHard},
        {23722, UpdateBrenPKIVaultKey, kSoft},
        {25000, KptiSettingSync, kHard},
    };
    size_t i = 0;
    for (; g_rgPreHooks[i].action; ++i) {
        ASSERT_LT(i, std::size(pre));
        EXPECT_EQ(g_rgPreHooks[i].version, pre[i].version) << i;
        EXPECT_EQ(g_rgPreHooks[i].action, pre[i].action) << i;
        EXPECT_EQ(g_rgPreHooks[i].type, pre[i].type) << i;
    }
    EXPECT_EQ(i, std::size(pre));
    EXPECT_EQ(g_rgPostHooks[0].action, VmUpgradePrepareRollback);
    EXPECT_EQ(g_rgPostHooks[0].version, 0u);
    EXPECT_EQ(g_rgPostHooks[1].action, nullptr);
}

// A stream over an anonymous memory file: nothing of the host's /tmp.
static FILE *MemoryFile() {
    const int fd = memfd_create("hook-output", 0);
    return fd < 0 ? nullptr : fdopen(fd, "w+");
}

TEST(ProcessOutputRead, ReadsWholeStreamsAcrossTheGrowthSteps) {
    for (size_t size : {0ul, 1ul, 1023ul, 1024ul, 1025ul, 2048ul, 5000ul}) {
        std::string data(size, '\0');
        for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>('a' + i % 26);
        FILE *fp = MemoryFile();
        ASSERT_NE(fp, nullptr);
        ASSERT_EQ(std::fwrite(data.data(), 1, size, fp), size);
        std::rewind(fp);
        char *buf = nullptr;
        EXPECT_EQ(ProcessOutputRead(fp, &buf), static_cast<int>(size + 1)) << size;
        ASSERT_NE(buf, nullptr);
        EXPECT_EQ(std::string(buf), data) << size;
        std::free(buf);
        std::fclose(fp);
    }
}

TEST(ProcessOutputRead, RefusesBadArgumentsAndReadErrors) {
    char *buf = nullptr;
    EXPECT_EQ(ProcessOutputRead(nullptr, &buf), 0);
    FILE *fp = MemoryFile();
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(ProcessOutputRead(fp, nullptr), 0);
    char held[] = "x";
    char *notEmpty = held;
    EXPECT_EQ(ProcessOutputRead(fp, &notEmpty), 0);
    EXPECT_EQ(notEmpty, held);
    std::fclose(fp);

    // A stream that cannot be read (write-only) yields nothing.
    FILE *wo = std::fopen("/dev/null", "w");
    ASSERT_NE(wo, nullptr);
    EXPECT_EQ(ProcessOutputRead(wo, &buf), 0);
    EXPECT_EQ(buf, nullptr);
    std::fclose(wo);
}
