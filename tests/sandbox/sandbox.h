// Test sandbox: a throwaway root directory per test, commands run chrooted in
// it by bubblewrap with private mount, IPC, UTS, PID and network namespaces,
// stand-in tools that record their calls, syslog capture, loop-backed disk
// images and instant sleeps.  The code under test uses fixed absolute paths
// ("/tmp/...", "/etc/...", "/proc/sys/kernel/...", "/dev/...") and runs tools
// by absolute path; inside the sandbox all of them are the fixture's, never
// the host's.  See tests/README.md for the layout and an example.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace bren::sandbox {

// One record that the program sent to the root's /dev/log.
struct LogRecord {
    int facility = 0;     // as <syslog.h> spells it: LOG_USER, LOG_AUTH, ...
    int severity = 0;     // LOG_EMERG ... LOG_DEBUG
    std::string tag;      // the ident, "updater" (without "[pid]")
    int pid = 0;          // 0 when the record carries no "[pid]"
    std::string message;  // everything after the "<PRI>timestamp tag[pid]: " header
    std::string text;     // message without its leading "file:line " and trailing line feeds
};

// "file.cpp:123 text" -> "text"; any other message is returned unchanged.
std::string StripFileLine(const std::string &message);

// One call of a stand-in tool.
struct StandInCall {
    std::string path;               // argv[0]: the path it was started by
    std::vector<std::string> args;  // argv[1...]
    std::string stdinText;          // what it read on standard input (first MiB)
};

// One sleep that the instant-wait shim skipped.
struct SleepCall {
    std::string function;  // "sleep", "usleep", "nanosleep", "clock_nanosleep"
    std::chrono::nanoseconds duration{0};
};

struct RunResult {
    int exitStatus = -1;   // 0-255 when the program exited, else -1
    int signal = 0;        // the signal that ended the program, else 0
    bool timedOut = false; // killed at the run's timeout
    std::string stdoutText;
    std::string stderrText;
    std::vector<LogRecord> logs;
    std::vector<SleepCall> sleeps;
    std::string sandboxError;  // the sandbox itself failed to start the command

    bool Exited(int status) const { return signal == 0 && !timedOut && exitStatus == status; }
    // True when some record's text (see LogRecord) is exactly `text`.
    bool HasLog(const std::string &text) const;
    bool HasLog(int facility, const std::string &text) const;
    bool HasLogContaining(const std::string &part) const;
    // Records whose text contains a match of the ECMAScript regex.
    std::vector<LogRecord> LogsMatching(const std::string &regex) const;
    // Status, outputs and log records, for an assertion's message.
    std::string Describe() const;
};

// What a stand-in tool answers.  Every call is recorded before it answers.
struct StandInAnswer {
    int exitStatus = 0;
    std::string stdoutText;
    std::string stderrText;
    // When not empty: a /bin/sh body run instead of the fixed answer, with the
    // call's arguments as $1..., the recorded stdin as its stdin and the
    // 1-based number of the call in $STANDIN_CALL.
    std::string script;
    // Reads (and records) stdin until EOF; turn off for a tool whose caller
    // keeps a pipe to its stdin open.
    bool readStdin = true;
    // Log name: "/standin-log/<logName>.log"; default the path's basename, so
    // "/usr/bin/crm_node" and "/bin/crm_node" share "crm_node" (argv[0] tells
    // them apart).
    std::string logName;
};

struct RunOptions {
    std::vector<std::string> argv;  // argv[0]: an absolute path inside the root
    std::string cwd = "/";
    // Added to (or replacing entries of) the default environment, which is only
    // PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin, the
    // host's ASAN_OPTIONS/UBSAN_OPTIONS/LSAN_OPTIONS and, with instantWaits,
    // LD_PRELOAD and BREN_SLEEP_LOG.
    std::map<std::string, std::string> env;
    std::string stdinText;  // the program's standard input (a file; default empty)
    std::chrono::milliseconds timeout = std::chrono::seconds(60);
    bool instantWaits = true;  // preload the shim that skips sleeps and records them
    bool proc = true;          // mount a real /proc of the run's PID namespace
    std::string hostname;      // when not empty, the run's host name
};

class Root {
public:
    // Creates the fixture under the build tree: a root with real /bin, /sbin,
    // /etc (ld.so.cache, passwd, group), empty /tmp and /run, the cksum
    // stand-in at /usr/bin/cksum, and the overlay, kernel-entry and device
    // staging directories beside it.  Removed by the destructor unless
    // BREN_SANDBOX_KEEP=1.  Throws std::runtime_error on failure, like every
    // member below.
    Root();
    ~Root();
    Root(const Root &) = delete;
    Root &operator=(const Root &) = delete;

    // The host directory that is "/" inside.
    const std::string &RootDir() const;
    // A host path in the fixture but outside the root, for images and other
    // scratch files of the test.
    std::string ScratchPath(const std::string &name) const;
    // The host path that holds the root's `path` (symlinks resolved inside the
    // root): under /usr the overlay's upper layer, or the host's /usr when the
    // run did not change the file; under /proc/sys/kernel the kernel-entry
    // directory; under /dev the staged nodes.
    std::string HostPath(const std::string &path) const;

    // Fixture entries, by absolute path inside the root.  Missing parents are
    // created (0755, root).  An existing entry is replaced.  Under /usr they
    // go into the overlay's upper layer; under /dev they are staged and bound
    // into the run's /dev; under /proc/sys/kernel they are the kernel entries;
    // other /proc entries are bound over the existing procfs file.
    Root &File(const std::string &path, const std::string &content, mode_t mode = 0644, uid_t uid = 0, gid_t gid = 0);
    Root &Directory(const std::string &path, mode_t mode = 0755, uid_t uid = 0, gid_t gid = 0);
    Root &Symlink(const std::string &path, const std::string &target);
    Root &Fifo(const std::string &path, mode_t mode = 0644);
    // type: S_IFBLK or S_IFCHR.
    Root &Device(const std::string &path, mode_t type, unsigned major, unsigned minor, mode_t mode = 0660);
    // Removes an entry (recursively); under /usr it also hides the host's file.
    Root &Remove(const std::string &path);

    // Stand-in tools at an absolute path ("/usr/bin/crm_node", "/sbin/sfdisk").
    Root &StandIn(const std::string &path, const StandInAnswer &answer = {});
    Root &StandInScript(const std::string &path, const std::string &body);
    // The platform's checksum tool ("-o 3": POSIX CRC, "CRC size name").
    Root &StandInCksum(const std::string &path = "/usr/bin/cksum");
    // The calls recorded so far, by log name ("crm_node") or stand-in path.
    std::vector<StandInCall> Calls(const std::string &nameOrPath) const;

    // Reading the root, during the test or after a run.
    bool Exists(const std::string &path) const;  // does not follow a final symlink
    std::optional<struct stat> Lstat(const std::string &path) const;
    std::string ReadFile(const std::string &path) const;  // throws when missing
    std::optional<std::string> TryReadFile(const std::string &path) const;
    std::vector<std::string> List(const std::string &path) const;  // sorted names

    // Loop devices.  MakeExt2Image creates an image file on the host side
    // (mkfs.<fsType>, optionally filled from a host directory with "-d").
    // AttachImage binds it to a free loop device that appears at
    // `devicePath` inside every later run; false (reason in *why) when this
    // machine has no usable loop devices: the test should GTEST_SKIP.  Every
    // device is detached when the Root dies.
    static void MakeExt2Image(const std::string &image, unsigned sizeMiB, const std::string &contentDir = "",
                              const std::string &fsType = "ext2");
    bool AttachImage(const std::string &image, const std::string &devicePath, std::string *why = nullptr);
    std::vector<std::string> LoopDevices() const;  // host names, "/dev/loop3"

    // Runs a command chrooted in the root and waits for it (or its timeout).
    RunResult Run(const RunOptions &options);
    RunResult Run(std::vector<std::string> argv);
    RunResult Shell(const std::string &script, RunOptions options = {});  // /bin/sh -c script

    // Re-executes this test binary inside the root, running only `filter`
    // (default: the current test) with BREN_SANDBOX_INNER=1 set; see
    // SANDBOX_TEST.
    RunResult RunSelf(RunOptions options = {});
    RunResult RunSelf(const std::string &filter, const std::vector<std::string> &extraArgs = {},
                      RunOptions options = {});

private:
    void Populate();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// True in the inner half of a re-executed test (BREN_SANDBOX_INNER=1).
bool InSandbox();
// Where a file of the source or build tree is for the code running now: the
// host path itself outside, the same path below "/.harness" inside a root.
// Run(), Shell(), Symlink() and stand-in scripts move host paths of the trees
// there by themselves; code of an inner half that names a tree file uses this.
std::string TreePath(const std::string &hostPath);
// Forwards the inner run's output to stdout and adds a non-fatal failure
// unless exactly one test ran and passed in it; answers whether it passed.
bool ExpectInnerPassed(const RunResult &inner);
bool InnerSkipped(const RunResult &inner);

// The host side of SANDBOX_TEST.  A setup step takes (Root &) or
// (Root &, RunOptions &); an after step takes (const RunResult &, Root &)
// and runs once the inner half has passed; with Cases, each row of a table
// gets a fresh root and the steps take the row as their last argument.
struct Outer {
    bool skipped = false;
    std::string why;
};

template <typename Table, typename SetupStep, typename AfterStep>
struct CaseSteps {
    const Table &table;
    SetupStep setup;
    AfterStep after;
};

// Every row of table in a root of its own: setup(root, options, row) before
// the inner half runs, after(run, root, row) once it passed.
template <typename Table, typename SetupStep, typename AfterStep>
CaseSteps<Table, SetupStep, AfterStep> Cases(const Table &table, SetupStep setup, AfterStep after) {
    return {table, std::move(setup), std::move(after)};
}

// The same with nothing to read on the host afterwards.
template <typename Table, typename SetupStep>
auto Cases(const Table &table, SetupStep setup) {
    return Cases(table, std::move(setup), [](const RunResult &, Root &, const auto &) {});
}

namespace detail {

struct NoStep {};

template <typename SetupStep>
void RunSetup(SetupStep &setup, Root &root, RunOptions &options) {
    if constexpr (std::is_invocable_v<SetupStep &, Root &, RunOptions &>) {
        setup(root, options);
    } else if constexpr (std::is_invocable_v<SetupStep &, Root &>) {
        setup(root);
    }
}

template <typename Row>
std::string RowName(const Row &row, size_t index) {
    if constexpr (requires { std::string(row.szName); }) {
        if (row.szName) return row.szName;
    } else if constexpr (requires { std::string(row.name); }) {
        return row.name;
    }
    return "row " + std::to_string(index);
}

// One root, one inner run.  false when the test was skipped (by the setup
// or inside).
template <typename SetupStep, typename AfterStep>
bool RunOnce(SetupStep &setup, AfterStep &after, Outer *pOuter) {
    Root root;
    RunOptions options;
    RunSetup(setup, root, options);
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) {
        pOuter->skipped = ::testing::Test::IsSkipped();
        return false;
    }
    const RunResult run = root.RunSelf(options);
    if (InnerSkipped(run)) {
        pOuter->skipped = true;
        pOuter->why = run.stdoutText;
        return false;
    }
    if (!ExpectInnerPassed(run)) return true;
    if constexpr (!std::is_same_v<AfterStep, NoStep>) after(run, root);
    return true;
}

}  // namespace detail

inline Outer Drive() {
    Outer outer;
    detail::NoStep none;
    detail::RunOnce(none, none, &outer);
    return outer;
}

template <typename SetupStep>
Outer Drive(SetupStep setup) {
    Outer outer;
    detail::NoStep none;
    detail::RunOnce(setup, none, &outer);
    return outer;
}

template <typename SetupStep, typename AfterStep>
Outer Drive(SetupStep setup, AfterStep after) {
    Outer outer;
    detail::RunOnce(setup, after, &outer);
    return outer;
}

template <typename Table, typename SetupStep, typename AfterStep>
Outer Drive(CaseSteps<Table, SetupStep, AfterStep> steps) {
    Outer outer;
    size_t index = 0;
    for (const auto &row : steps.table) {
        SCOPED_TRACE(detail::RowName(row, index++));
        auto setup = [&](Root &root, RunOptions &options) { steps.setup(root, options, row); };
        auto after = [&](const RunResult &run, Root &root) { steps.after(run, root, row); };
        if (!detail::RunOnce(setup, after, &outer)) break;
    }
    return outer;
}

}  // namespace bren::sandbox

#ifdef UPDATER_BINARY
namespace bren::sandbox {
inline const std::string kUpdater = TreePath(UPDATER_BINARY);
}
#endif

// A test whose body runs chrooted inside a fresh sandbox root:
//     SANDBOX_TEST(Suite, Name, [](bren::sandbox::Root &root) { root.File("/etc/x", "y\n"); }) {
//         EXPECT_EQ(ReadX(), "y");   // runs inside; its failures fail the test
//     }
// The outer half builds the root with the optional setup step, re-runs this
// binary inside it for this test only, and passes when the inner half passed
// (it is skipped when the inner half skipped).  A second step runs on the
// host after a passed inner half, for what only the outside sees (the log
// records, the root's files afterwards):
//     SANDBOX_TEST(Suite, Name, setup, [](const RunResult &run, Root &root) { EXPECT_TRUE(run.HasLog("x")); })
// and bren::sandbox::Cases(table, setup, after) runs the inner half once for
// every row of a table, each in a fresh root, telling the inner half the row
// through what setup puts into the RunOptions (an environment entry).
#define SANDBOX_TEST(suite, name, ...)                                                             \
    static void BrenSandboxInner_##suite##_##name();                                               \
    TEST(suite, name) {                                                                            \
        if (::bren::sandbox::InSandbox()) {                                                        \
            BrenSandboxInner_##suite##_##name();                                                   \
            return;                                                                                \
        }                                                                                          \
        const ::bren::sandbox::Outer brenSandboxOuter = ::bren::sandbox::Drive(__VA_ARGS__);       \
        if (brenSandboxOuter.skipped && !::testing::Test::IsSkipped()) GTEST_SKIP() << brenSandboxOuter.why; \
    }                                                                                              \
    static void BrenSandboxInner_##suite##_##name()
