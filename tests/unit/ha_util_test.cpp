// HA utilities: bounded formatting, interface names, the resource locks
// under /tmp/ha and the host-name lookups.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "../support/test_util.h"
#include "core/error.h"
#include "ha/util.h"
#include "sandbox.h"

using bren::sandbox::Root;
using bren::sandbox::RunOptions;
using bren::sandbox::RunResult;
using bren::test::WriteFile;

namespace {

// A setup step that places nothing, for sandbox tests whose body builds all it needs.
const auto kNoSetup = [](Root &) {};

}  // namespace

TEST(HaUtil, SnprintfRefusesCutText) {
    // Four bytes hold three characters and the terminator. "abc" fits and returns 3, while "abcd"
    // needs five bytes and returns -1, where plain snprintf would return 4.
    char buf[4];
    EXPECT_EQ(HASnprintf(buf, sizeof buf, "%s", "abc"), 3);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(HASnprintf(buf, sizeof buf, "%s", "abcd"), -1);
    // With size 0 even empty text fails, because its terminator has no room.
    EXPECT_EQ(HASnprintf(buf, 0, "%s", ""), -1);
    EXPECT_EQ(HASnprintf(nullptr, 4, "x"), -1);

    EXPECT_EQ(HAStrFormat("%s-%d", "a", 7), "a-7");
    // The string form cuts instead of failing: 5000 characters come back as the first 4095.
    EXPECT_EQ(HAStrFormat("%s", std::string(5000, 'x').c_str()), std::string(4095, 'x'));
}

TEST(HaUtil, GetEnv) {
    std::string value = "old";
    ::unsetenv("HA_UTIL_TEST_VAR");
    // An unset variable gives 1 and clears the output, so the caller cannot mistake the old text
    // for a value.
    EXPECT_EQ(HAGetEnv("HA_UTIL_TEST_VAR", value), 1);
    EXPECT_EQ(value, "");
    ::setenv("HA_UTIL_TEST_VAR", "a:b", 1);
    EXPECT_EQ(HAGetEnv("HA_UTIL_TEST_VAR", value), 0);
    EXPECT_EQ(value, "a:b");
    // A text that does not fit 4096 bytes leaves the old value.
    ::setenv("HA_UTIL_TEST_VAR", std::string(4096, 'p').c_str(), 1);
    // 4096 characters need 4097 bytes with the terminator, one too many, so "a:b" from the step
    // before must survive.
    EXPECT_EQ(HAGetEnv("HA_UTIL_TEST_VAR", value), -1);
    EXPECT_EQ(value, "a:b");
    EXPECT_EQ(HAGetEnv("", value), -1);
}

TEST(HaUtil, InterfaceNames) {
    // The index takes at most two digits, so "eth123" gives 12. Kind and parse are judged apart:
    // "eth" has a kind, but without a digit the parse fails and leaves the error code alone.
    const struct {
        const char *name;
        int kind;
        int parse;  // HAParseInterface's result
        int index;
        int err;    // last error after a failed parse (0: untouched)
    } rows[] = {
        {"eth0", HA_IF_ETH, 0, 0, 0},
        {"eth12", HA_IF_ETH, 0, 12, 0},
        {"eth123", HA_IF_ETH, 0, 12, 0},
        {"ntb_eth3", HA_IF_ETH, 0, 3, 0},
        {"bond1", HA_IF_BOND, 0, 1, 0},
        {"ovs_eth2", HA_IF_OVS_ETH, 0, 2, 0},
        {"ovs_bond1", HA_IF_OVS_BOND, 0, 1, 0},
        {"ethernet9", HA_IF_ETH, 0, 9, 0},  // a prefix test: whatever follows "eth"
        {"eth", HA_IF_ETH, -1, 0, 0},
        {"wlan0", HA_IF_NONE, -1, 0, 0xD900},
        {"", HA_IF_NONE, -1, 0, 0xD900},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HAGetInterfaceKind(row.name), row.kind);
        // The error code outlives a call, so it is cleared for each row; otherwise a 0 in the err
        // column would prove nothing.
        BLIBCErrSet(0, nullptr, 0);
        // Neither field starts at a value that a row expects, so a parse that returns 0 without
        // filling them is caught.
        HAInterface parsed = {-1, -1};
        EXPECT_EQ(HAParseInterface(row.name, &parsed), row.parse);
        if (row.parse == 0) {
            EXPECT_EQ(parsed.kind, row.kind);
            EXPECT_EQ(parsed.index, row.index);
        }
        EXPECT_EQ(BLIBCErrGet(), row.err);
    }
    BLIBCErrSet(0, nullptr, 0);
    // A null name gives the same kind as an unknown name but another code, 0x0D00 instead of
    // 0xD900.
    EXPECT_EQ(HAGetInterfaceKind(nullptr), HA_IF_NONE);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_EQ(HAParseInterface(nullptr, nullptr), -1);
}

TEST(HaUtil, LockTypeIndex) {
    // Valid types run from 0 to 15 and map to themselves; 16 and -1 are the nearest values
    // outside.
    for (int type = 0; type < 16; ++type) EXPECT_EQ(HALockTypeIndex(type), type);
    EXPECT_EQ(HALockTypeIndex(16), -1);
    EXPECT_EQ(HALockTypeIndex(-1), -1);
}

// Lock files live in /tmp/ha; another process that holds the lock makes
// every try fail, one second apart, and the handle comes back empty.
SANDBOX_TEST(HaUtil, ResourceLocks, kNoSetup,
             [](const RunResult &run, Root &) {
                 EXPECT_TRUE(run.HasLogContaining("[HA-ERROR] ha_resource_lock:")) << run.Describe();
                 EXPECT_TRUE(run.HasLogContaining("Error file lock type : 16"));
                 EXPECT_TRUE(run.HasLogContaining("Error parameter"));
                 // Only the call that passes 10 as its last argument may wait. The other lock
                 // calls pass 0 and must not sleep, so the whole run adds up to ten one-second
                 // sleeps.
                 int oneSecond = 0;
                 for (const auto &s : run.sleeps) {
                     if (s.function == "sleep" && s.duration == std::chrono::seconds(1)) ++oneSecond;
                 }
                 EXPECT_EQ(oneSecond, 10) << run.Describe();
             }) {
    FILE *handle = nullptr;
    // Type 16 is the first one out of range. It must be refused before anything is created, hence
    // the check that /tmp/ha is still absent.
    EXPECT_EQ(HAResourceLock(&handle, 16, 0), -1);
    EXPECT_EQ(handle, nullptr);
    EXPECT_FALSE(std::filesystem::exists("/tmp/ha"));
    EXPECT_EQ(HAResourceLock(nullptr, 5, 0), -1);
    EXPECT_EQ(HAResourceUnlock(&handle), -1);

    // Two pipes put the processes in step: the child reports on ready once it has tried the lock,
    // then blocks on release until the parent closes its write end.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child first closes its own copy of the write end of release. While that copy stayed
    // open, its read below would never see end of file.
    if (child == 0) {
        ::close(release[1]);
        FILE *held = nullptr;
        const char ok = HAResourceLock(&held, HA_LOCK_UPGRADE, 0) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        char c;
        (void)!::read(release[0], &c, 1);
        // The child leaves without unlocking, so its exit is what frees the lock. _exit also skips
        // the exit handlers and stream flushing inherited from the parent.
        _exit(0);
    }
    ::close(release[0]);
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    // Without the lock held in the child, the refusals below would mean nothing, so the test stops
    // here.
    ASSERT_EQ(ok, 'y');
    struct stat st;
    // lstat does not follow links, so a symbolic link cannot pass for the regular file or the
    // folder.
    ASSERT_EQ(::lstat("/tmp/ha/.ha.upgrade.lock", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    ASSERT_EQ(::lstat("/tmp/ha", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);

    EXPECT_EQ(HAResourceLock(&handle, HA_LOCK_UPGRADE, 10), -1);
    EXPECT_EQ(handle, nullptr);
    // Another type is another file.
    EXPECT_EQ(HAResourceLock(&handle, HA_LOCK_SPACE, 0), 0);
    EXPECT_EQ(HAResourceUnlock(&handle), 0);
    EXPECT_EQ(handle, nullptr);

    ::close(release[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child has been waited for, so its lock is gone for certain and this single try, without
    // retries, must succeed.
    EXPECT_EQ(HAResourceLock(&handle, HA_LOCK_UPGRADE, 0), 0);
    EXPECT_NE(handle, nullptr);
    EXPECT_EQ(HAResourceUnlock(&handle), 0);
}

// Root opens lock files in world-writable /tmp: a planted link, for the
// folder or for the file, is never followed.
SANDBOX_TEST(HaUtil, ResourceLockRefusesPlantedLinks,
             [](Root &root) {
                 // The link leads to a folder that exists, so following it would succeed and leave
                 // a lock file there.
                 root.Directory("/etc/planted");
                 root.Symlink("/tmp/ha", "/etc/planted");
             },
             [](const RunResult &run, Root &root) {
                 EXPECT_TRUE(run.HasLogContaining("failed to fopen /tmp/ha/.ha.upgrade.lock, errno="))
                     << run.Describe();
                 EXPECT_TRUE(root.List("/etc/planted").empty());
             }) {
    FILE *handle = nullptr;
    EXPECT_EQ(HAResourceLock(&handle, HA_LOCK_UPGRADE, 0), -1);
    EXPECT_EQ(handle, nullptr);
    EXPECT_FALSE(std::filesystem::exists("/etc/planted/.ha.upgrade.lock"));
    // A real folder replaces the link, so the next cases get past the folder check and test the
    // lock file itself.
    ASSERT_EQ(::unlink("/tmp/ha"), 0);
    ASSERT_EQ(::mkdir("/tmp/ha", 0755), 0);
    // The target does not exist: an open that followed the link and created the file would make
    // /etc/victim appear.
    ASSERT_EQ(::symlink("/etc/victim", "/tmp/ha/.ha.space.lock"), 0);
    EXPECT_EQ(HAResourceLock(&handle, HA_LOCK_SPACE, 0), -1);
    EXPECT_FALSE(std::filesystem::exists("/etc/victim"));
    // A FIFO is no link, but it is no regular file either, and opening one can block until the
    // other end is opened.
    ASSERT_EQ(::mkfifo("/tmp/ha/.ha.disk_info.lock", 0644), 0);
    EXPECT_EQ(HAResourceLock(&handle, HA_LOCK_DISK_INFO, 0), -1);
}

// The lock folder is root's own: one that others may write to or that
// someone else owns is never used, and a missing one is made 0755 whatever
// the umask.
SANDBOX_TEST(HaUtil, ResourceLockFolderRule, kNoSetup, [](const RunResult &run, Root &) {
    EXPECT_TRUE(run.HasLogContaining("failed to fopen /tmp/ha/.ha.upgrade.lock, errno=")) << run.Describe();
}) {
    const struct {
        const char *what;
        mode_t mode;
        uid_t owner;
        bool usable;
    } cases[] = {
        {"root's 0755", 0755, 0, true},   {"root's 0700", 0700, 0, true},
        {"others write", 0777, 0, false}, {"sticky, others write", 01777, 0, false},
        {"group writes", 0775, 0, false}, {"another user's", 0755, 1000, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::mkdir("/tmp/ha", 0700), 0);
        // mkdir's mode is filtered by the umask, so chmod sets the exact bits, including the
        // sticky one.
        ASSERT_EQ(::chmod("/tmp/ha", c.mode), 0);
        ASSERT_EQ(::chown("/tmp/ha", c.owner, c.owner), 0);
        FILE *handle = nullptr;
        // One flag drives three checks: the result, the handle, and that a refused folder gets no
        // lock file.
        EXPECT_EQ(HAResourceLock(&handle, HA_LOCK_UPGRADE, 0), c.usable ? 0 : -1);
        EXPECT_EQ(handle != nullptr, c.usable);
        EXPECT_EQ(std::filesystem::exists("/tmp/ha/.ha.upgrade.lock"), c.usable);
        if (handle) HAResourceUnlock(&handle);
        // The folder must go, or the mkdir of the next case would fail.
        std::filesystem::remove_all("/tmp/ha");
    }
    // Under this umask a plain mkdir with 0755 would yield 0700, so the 0755 checked below has to
    // be set explicitly.
    const mode_t old = ::umask(077);
    FILE *handle = nullptr;
    EXPECT_EQ(HAResourceLock(&handle, HA_LOCK_UPGRADE, 0), 0);
    ::umask(old);
    struct stat st;
    ASSERT_EQ(::lstat("/tmp/ha", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    EXPECT_EQ(HAResourceUnlock(&handle), 0);
}

// A handle that still holds a stream is closed first, so locking again
// with it works and nothing stays open.
SANDBOX_TEST(HaUtil, ResourceLockAgainOnAHeldHandle, [](Root &) {}) {
    // The iterator's own descriptor is listed too, but in both counts, so the difference stays
    // right.
    const auto openFds = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    const auto before = openFds();
    FILE *handle = nullptr;
    ASSERT_EQ(HAResourceLock(&handle, HA_LOCK_UPGRADE, 0), 0);
    ASSERT_EQ(HAResourceLock(&handle, HA_LOCK_UPGRADE, 0), 0);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(openFds(), before + 1) << "the first stream is closed";
    EXPECT_EQ(HAResourceUnlock(&handle), 0);
    // Nothing else holds the lock now.
    const int fd = ::open("/tmp/ha/.ha.upgrade.lock", O_RDONLY);
    ASSERT_GE(fd, 0);
    // A flock lock belongs to the open file, not to the process, so a stream leaked by this same
    // process would make this fail.
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
}

SANDBOX_TEST(HaUtil, HostNames,
             [](Root &root, RunOptions &options) {
                 root.Directory("/run/brensdk/lock");
                 // The live name has a domain; the calls below must return only the part before
                 // the first dot, "nas1".
                 options.hostname = "nas1.example.com";
             },
             [](const RunResult &run, Root &) {
                 EXPECT_TRUE(run.HasLogContaining("[HA-ERROR] util:")) << run.Describe();
                 EXPECT_TRUE(run.HasLogContaining("Bad parameter."));
             }) {
    char buf[HA_HOSTNAME_MAX];
    EXPECT_EQ(HANetLnxGetHostname(buf), 1);
    EXPECT_STREQ(buf, "nas1");
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(HANetLnxGetHostname(nullptr), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);

    // The /tmp file is asked first, then the one under /var/lib/ha, then the live name. A file
    // that is present but empty ends the search: the third row gives "nas1" although the second
    // file holds "origB".
    const struct {
        const char *tmpFile;  // nullptr: absent
        const char *varFile;
        const char *want;
    } rows[] = {
        {"origA\n", "origB\n", "origA"},
        {nullptr, "origB", "origB"},
        {"", "origB\n", "nas1"},    // present but empty: the live name
        {"\n", nullptr, "nas1"},
        {nullptr, nullptr, "nas1"},
        {" spaced \n", nullptr, " spaced "},  // kept as written
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.want);
        ::unlink("/tmp/.ha.hostname.original");
        ::unlink("/var/lib/ha/ha.hostname.original");
        if (row.tmpFile) WriteFile("/tmp/.ha.hostname.original", row.tmpFile);
        if (row.varFile) WriteFile("/var/lib/ha/ha.hostname.original", row.varFile);
        // The filler holds no terminator, so a result that was not written or not ended shows up
        // in the comparison.
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(HAGetOriginalHostname(buf), 1);
        EXPECT_STREQ(buf, row.want);
        EXPECT_EQ(HAGetOriginalHostnameString(), row.want);
    }
    EXPECT_EQ(HAGetOriginalHostname(nullptr), -1);
}

// Anyone may leave a file under the original host name's name in /tmp.
// Only root's own single-link file that nobody else may write is believed;
// for anything else the copy under /var/lib/ha answers, and a FIFO never
// stalls the reader.
SANDBOX_TEST(HaUtil, PlantedOriginalHostnameIsNotBelieved, [](Root &) {}) {
    const char *const kTmp = "/tmp/.ha.hostname.original";
    // Each plant breaks one condition and leaves the others intact; the FIFO, for example, has the
    // right owner and mode 0600. An ASSERT that fails inside a plant leaves only that lambda, and
    // the case runs on.
    const struct {
        const char *what;
        void (*plant)(const char *path);
    } cases[] = {
        {"another user's", [](const char *p) { WriteFile(p, "evil\n"); ASSERT_EQ(::chown(p, 1000, 1000), 0); }},
        {"writable by others", [](const char *p) { WriteFile(p, "evil\n"); ASSERT_EQ(::chmod(p, 0666), 0); }},
        {"writable by the group", [](const char *p) { WriteFile(p, "evil\n"); ASSERT_EQ(::chmod(p, 0664), 0); }},
        {"a second link", [](const char *p) { WriteFile("/tmp/other", "evil\n"); ASSERT_EQ(::link("/tmp/other", p), 0); }},
        {"a symlink", [](const char *p) { WriteFile("/tmp/other", "evil\n"); ASSERT_EQ(::symlink("/tmp/other", p), 0); }},
        {"a FIFO", [](const char *p) { ASSERT_EQ(::mkfifo(p, 0600), 0); }},
    };
    // This copy stays in place for all cases. "evil" in the buffer would mean that the planted
    // file was read.
    WriteFile("/var/lib/ha/ha.hostname.original", "origB\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.plant(kTmp);
        char buf[HA_HOSTNAME_MAX];
        EXPECT_EQ(HAGetOriginalHostname(buf), 1);
        EXPECT_STREQ(buf, "origB");
        ::unlink(kTmp);
        ::unlink("/tmp/other");
    }
    // Root's own file still answers first.
    WriteFile(kTmp, "origA\n");
    // The mode is set outright, so the umask cannot decide whether the file counts as root's own.
    ASSERT_EQ(::chmod(kTmp, 0644), 0);
    char buf[HA_HOSTNAME_MAX];
    EXPECT_EQ(HAGetOriginalHostname(buf), 1);
    EXPECT_STREQ(buf, "origA");
}
