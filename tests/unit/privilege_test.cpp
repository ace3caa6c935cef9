// The privileged section: root's effective ids taken and given back in an
// order that works, every change and failure in the authorization log under
// the caller's file and line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/privilege.h"
#include "sandbox.h"

using bren::sandbox::Root;
using bren::sandbox::RunResult;

namespace {

void Effective(uid_t uid, gid_t gid) {
    ASSERT_EQ(setresgid(static_cast<gid_t>(-1), gid, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(setresuid(static_cast<uid_t>(-1), uid, static_cast<uid_t>(-1)), 0);
}

// The authorization-log messages, in order.
std::vector<std::string> AuthMessages(const RunResult &r) {
    std::vector<std::string> out;
    for (const auto &rec : r.logs)
        if (rec.facility == LOG_AUTH) out.push_back(rec.message);
    return out;
}

// The after step of a test whose inner half leaves exactly these
// authorization-log messages, each at that severity (-1: any).
auto AuthLogIs(std::vector<std::string> expected, int severity = -1) {
    return [expected = std::move(expected), severity](const RunResult &r, Root &) {
        EXPECT_EQ(AuthMessages(r), expected) << r.Describe();
        if (severity < 0) return;
        for (const auto &rec : r.logs)
            if (rec.facility == LOG_AUTH) {
                EXPECT_EQ(rec.severity, severity) << rec.message;
            }
    };
}

const auto kNoSetup = [](Root &) {};

}  // namespace

SANDBOX_TEST(PrivilegedSection, TakesRootAndGivesTheCallersIdsBack, kNoSetup,
             AuthLogIs(
                 {
                     "caller.cpp:10 WARNING: setresgid(-1, 0, -1)",
                     "caller.cpp:10 WARNING: setresuid(-1, 0, -1)",
                     "caller.cpp:20 WARNING: setresgid(-1, 100, -1)",
                     "caller.cpp:20 WARNING: setresuid(-1, 1000, -1)",
                 },
                 LOG_INFO)) {
    Effective(1000, 100);
    BLIBCPrivilegeState state;
    errno = EIO;
    BLIBCCriticalSectionEnter(&state, "caller.cpp", 10);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(geteuid(), 0u);
    EXPECT_EQ(getegid(), 0u);
    errno = EIO;
    // Lowering the user first would leave the group stuck at root.
    BLIBCCriticalSectionLeave(&state, "caller.cpp", 20);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(geteuid(), 1000u);
    EXPECT_EQ(getegid(), 100u);
    uid_t ruid, euid, suid;
    ASSERT_EQ(getresuid(&ruid, &euid, &suid), 0);
    EXPECT_EQ(ruid, 0u) << "the real id never changes";
    EXPECT_EQ(suid, 0u);
    // The leak checker at exit needs the process's own ids back.
    Effective(0, 0);
}

SANDBOX_TEST(PrivilegedSection, ChangesOnlyWhatDiffers, kNoSetup,
             AuthLogIs({
                 "case.cpp:110 WARNING: setresgid(-1, 0, -1)",
                 "case.cpp:111 WARNING: setresgid(-1, 100, -1)",
                 "case.cpp:120 WARNING: setresuid(-1, 0, -1)",
                 "case.cpp:121 WARNING: setresuid(-1, 1000, -1)",
                 "case.cpp:130 WARNING: setresgid(-1, 0, -1)",
                 "case.cpp:130 WARNING: setresuid(-1, 0, -1)",
                 "case.cpp:131 WARNING: setresuid(-1, 0, -1)",
                 "case.cpp:131 WARNING: setresgid(-1, 100, -1)",
                 "case.cpp:131 WARNING: setresuid(-1, 1000, -1)",
             })) {
    struct Case {
        uid_t uid;
        gid_t gid;
        uid_t inside;  // the effective user the section's work leaves behind
    } cases[] = {
        {0, 0, 0},        // already root: nothing to do
        {0, 100, 0},      // only the group
        {1000, 0, 0},     // only the user
        {1000, 100, 1001},  // the work switched the user: root first, then back
    };
    int line = 100;
    for (const Case &c : cases) {
        Effective(c.uid, c.gid);
        BLIBCPrivilegeState state;
        BLIBCCriticalSectionEnter(&state, "case.cpp", line);
        EXPECT_EQ(geteuid(), 0u);
        EXPECT_EQ(getegid(), 0u);
        if (c.inside != 0) Effective(c.inside, 0);
        BLIBCCriticalSectionLeave(&state, "case.cpp", line + 1);
        EXPECT_EQ(errno, 0);
        EXPECT_EQ(geteuid(), c.uid);
        EXPECT_EQ(getegid(), c.gid);
        Effective(0, 0);
        line += 10;
    }
}

SANDBOX_TEST(PrivilegedSection, FailureIsLoggedAndTheWorkStillRuns, kNoSetup,
             // The user change is not tried after the group change failed.
             AuthLogIs(
                 {
                     "drop.cpp:5 ERROR: setresgid(-1, 0, -1) [Operation not permitted]",
                     "drop.cpp:5 ERROR: ENTERCriticalSection",
                 },
                 LOG_ERR)) {
    // A process that gave up root for good cannot take it back.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (setresgid(100, 100, 100) != 0 || setresuid(1000, 1000, 1000) != 0) _exit(10);
        BLIBCPrivilegeState state;
        BLIBCCriticalSectionEnter(&state, "drop.cpp", 5);
        if (errno != EPERM) _exit(11);
        if (geteuid() != 1000 || getegid() != 100) _exit(12);
        BLIBCCriticalSectionLeave(&state, "drop.cpp", 6);  // nothing changed: nothing to give back
        _exit(errno == 0 ? 0 : 13);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

SANDBOX_TEST(PrivilegedSection, FailedLeaveStopsAtTheFirstFailure, kNoSetup,
             AuthLogIs({
                 "leave.cpp:7 ERROR: setresuid(-1, 0, -1) [Operation not permitted]",
                 "leave.cpp:7 ERROR: LEAVECriticalSection",
             })) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Entered from (1000, 100); the work then gives up root for good
        // as user 1001: the leave can take nothing back.
        BLIBCPrivilegeState state = {1000, 100};
        if (setresgid(0, 0, 0) != 0 || setresuid(1001, 1001, 1001) != 0) _exit(10);
        BLIBCCriticalSectionLeave(&state, "leave.cpp", 7);
        if (errno != EPERM) _exit(11);
        _exit(geteuid() == 1001 && getegid() == 0 ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

SANDBOX_TEST(PrivilegedSection, MacrosNameTheCaller, kNoSetup,
             [](const RunResult &r, Root &) {
                 auto messages = AuthMessages(r);
                 ASSERT_EQ(messages.size(), 2u) << r.Describe();
                 EXPECT_EQ(messages[0].rfind("privilege_test.cpp:", 0), 0u) << messages[0];
                 EXPECT_EQ(messages[1].rfind("privilege_test.cpp:", 0), 0u) << messages[1];
             }) {
    Effective(0, 100);
    BLIBCPrivilegeState state;
    ENTERCriticalSection(&state);
    LEAVECriticalSection(&state);
}
