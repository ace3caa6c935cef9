// The library's lock files under /run/brensdk/lock (a fixed path, so every
// case runs in a sandbox root): creation, nesting, shared and exclusive
// holds against another process, the retry arithmetic and forked children.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "../programs/proc_report.h"
#include "core/error.h"
#include "core/lock.h"
#include "core/proc.h"
#include "sandbox.h"

using bren::sandbox::Root;

namespace {

constexpr unsigned int kHost = BLIBC_LOCK_HOST;
constexpr unsigned int kPw = BLIBC_LOCK_PW;
const char *const kHostFile = "/run/brensdk/lock/lock_host";

void LockDir(Root &root) { root.Directory("/run/brensdk/lock"); }

// The 50 ms waits the program meant to make so far (the sandbox skips them
// and logs each one).
int LockWaits() {
    const char *log = std::getenv("BREN_SLEEP_LOG");
    if (!log) return -1;
    std::ifstream in(log);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        if (line == "usleep 0.050000000") ++n;
    }
    return n;
}

// Another process that holds a lock until it is told to go.
class OtherProcess {
public:
    // op is LOCK_SH or LOCK_EX; the path is opened the way other programs
    // of the system open the lock files.
    OtherProcess(const std::string &path, int op) {
        int ready[2], go[2];
        if (pipe(ready) != 0 || pipe(go) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(go[1]);
            int fd = open(path.c_str(), O_RDONLY | O_CREAT, 0644);
            char ok = fd >= 0 && flock(fd, op | LOCK_NB) == 0 ? '1' : '0';
            (void)!write(ready[1], &ok, 1);
            (void)!read(go[0], &ok, 1);
            _exit(0);
        }
        close(ready[1]);
        close(go[0]);
        go_ = go[1];
        char ok = '0';
        held_ = read(ready[0], &ok, 1) == 1 && ok == '1';
        close(ready[0]);
    }
    ~OtherProcess() { Release(); }
    void Release() {
        if (pid_ <= 0) return;
        close(go_);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    bool held() const { return held_; }

private:
    pid_t pid_ = -1;
    int go_ = -1;
    bool held_ = false;
};

// Whether another process could take the file exclusively right now.
bool FreeForOthers(const std::string &path) {
    OtherProcess probe(path, LOCK_EX);
    return probe.held();
}

const BLIBCFileLockEntry *Row(unsigned int bit) {
    for (const BLIBCFileLockEntry *row = BLIBCFileLockTableGet(); row->bit; ++row) {
        if (row->bit == bit) return row;
    }
    return nullptr;
}

TEST(Lock, TableRowsAndTerminator) {
    const BLIBCFileLockEntry *table = BLIBCFileLockTableGet();
    int rows = 0;
    unsigned int all = 0;
    for (; table[rows].bit; ++rows) {
        all |= table[rows].bit;
        EXPECT_EQ(0, std::string(table[rows].path).rfind("/run/brensdk/lock/lock_", 0)) << table[rows].path;
    }
    EXPECT_EQ(28, rows);
    EXPECT_EQ(0xFFFFFFF0u, all);
    EXPECT_STREQ("", table[rows].path);
    EXPECT_STREQ("/run/brensdk/lock/lock_breninfo", table[0].path);
    EXPECT_EQ(0x800u, table[0].bit);
    EXPECT_STREQ("/run/brensdk/lock/lock_sshd_refernce", Row(0x40000000)->path);
    EXPECT_STREQ("/run/brensdk/lock/lock_sftp_currlog", table[27].path);
}

SANDBOX_TEST(Lock, MissingFilesAreCreatedReadOnly, LockDir) {
    ASSERT_EQ(0, close(open("/run/brensdk/lock/lock_pw", O_WRONLY | O_CREAT, 0600)));
    ASSERT_EQ(0, BLIBCFileLock(kHost | BLIBC_LOCK_SH, 0));
    for (const BLIBCFileLockEntry *row = BLIBCFileLockTableGet(); row->bit; ++row) {
        struct stat st;
        ASSERT_EQ(0, stat(row->path, &st)) << row->path;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << row->path;
        // An existing file keeps its mode.
        EXPECT_EQ(row->bit == kPw ? 0600u : 0444u, st.st_mode & 07777) << row->path;
    }
    EXPECT_EQ(0, BLIBCFileUnlock(kHost));
}

SANDBOX_TEST(Lock, MissingDirectoryFails) {
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(-1, BLIBCFileLock(kHost | BLIBC_LOCK_SH, 0));
    EXPECT_EQ(0x0900, BLIBCErrGet());
    EXPECT_EQ(-1, BLIBCFileLockCheckDir());
}

SANDBOX_TEST(Lock, PlantedEntriesAreNeverFollowedOrWaitedOn, [](Root &root) {
    LockDir(root);
    root.Symlink("/run/brensdk/lock/lock_pw", "/etc/bren-planted");
    root.Fifo("/run/brensdk/lock/lock_gr");
}) {
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(-1, BLIBCFileLockCheckDir());
    EXPECT_EQ(0x0900, BLIBCErrGet());
    EXPECT_NE(0, access("/etc/bren-planted", F_OK));
    ASSERT_EQ(0, unlink("/run/brensdk/lock/lock_pw"));
    EXPECT_EQ(-1, BLIBCFileLockCheckDir());  // the FIFO, without blocking
    struct stat st;
    ASSERT_EQ(0, lstat("/run/brensdk/lock/lock_gr", &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

SANDBOX_TEST(Lock, NestedTakesCountAndReleaseInTurn, LockDir) {
    ASSERT_EQ(0, BLIBCFileLock(kHost | BLIBC_LOCK_EX, 0));
    ASSERT_EQ(0, BLIBCFileLock(kHost | BLIBC_LOCK_EX, 0));
    EXPECT_EQ(2, Row(kHost)->count);
    EXPECT_EQ(0, BLIBCFileUnlock(kHost));
    EXPECT_EQ(1, Row(kHost)->count);
    EXPECT_FALSE(FreeForOthers(kHostFile));
    EXPECT_EQ(0, BLIBCFileUnlock(kHost));
    EXPECT_EQ(0, Row(kHost)->count);
    EXPECT_EQ(nullptr, Row(kHost)->stream);
    EXPECT_TRUE(FreeForOthers(kHostFile));
    // Releasing what is not held changes nothing.
    EXPECT_EQ(0, BLIBCFileUnlock(kHost | kPw));
}

SANDBOX_TEST(Lock, ExclusiveAskedWhileHeldSharedFailsAtOnce, LockDir) {
    ASSERT_EQ(0, BLIBCFileLock(kHost | BLIBC_LOCK_SH, 0));
    int waitsBefore = LockWaits();
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(-1, BLIBCFileLock(kHost | kPw | BLIBC_LOCK_EX, 5));
    EXPECT_EQ(0x0400, BLIBCErrGet());
    EXPECT_EQ(waitsBefore, LockWaits());
    // The shared hold is as it was and nothing else is left taken.
    EXPECT_EQ(1, Row(kHost)->count);
    EXPECT_EQ(BLIBC_LOCK_SH, Row(kHost)->operation);
    EXPECT_EQ(nullptr, Row(kPw)->stream);
    OtherProcess sharer(kHostFile, LOCK_SH);
    EXPECT_TRUE(sharer.held());
    sharer.Release();
    EXPECT_EQ(0, BLIBCFileUnlock(kHost));
}

struct TimeoutCase {
    int timeout;
    int waits;  // 50 ms waits before giving up
};

SANDBOX_TEST(Lock, TimeoutAgainstAnotherProcessesExclusiveHold, LockDir) {
    ASSERT_EQ(0, BLIBCFileLockCheckDir());
    OtherProcess holder(kHostFile, LOCK_EX);
    ASSERT_TRUE(holder.held());
    const TimeoutCase cases[] = {{0, 0}, {1, 20}, {5, 100}, {-2, 0}};
    for (const TimeoutCase &c : cases) {
        SCOPED_TRACE(c.timeout);
        int before = LockWaits();
        BLIBCErrSet(0, nullptr, 0);
        EXPECT_EQ(-1, BLIBCFileLock(kHost | BLIBC_LOCK_SH, c.timeout));
        EXPECT_EQ(0x0400, BLIBCErrGet());
        EXPECT_EQ(c.waits, LockWaits() - before);
        EXPECT_EQ(nullptr, Row(kHost)->stream);
    }
    // A failed attempt at several rows releases the ones it got.
    EXPECT_EQ(-1, BLIBCFileLock(kPw | kHost | BLIBC_LOCK_EX, 0));
    EXPECT_EQ(nullptr, Row(kPw)->stream);
    EXPECT_TRUE(FreeForOthers("/run/brensdk/lock/lock_pw"));
    holder.Release();
    EXPECT_EQ(0, BLIBCFileLock(kPw | kHost | BLIBC_LOCK_EX, 0));
    EXPECT_EQ(0, BLIBCFileUnlock(kPw | kHost));
}

SANDBOX_TEST(Lock, SharedHoldsCoexistAcrossProcesses, LockDir) {
    ASSERT_EQ(0, BLIBCFileLockCheckDir());
    OtherProcess sharer(kHostFile, LOCK_SH);
    ASSERT_TRUE(sharer.held());
    EXPECT_EQ(0, BLIBCFileLock(kHost | BLIBC_LOCK_SH, 0));
    EXPECT_EQ(0, BLIBCFileUnlock(kHost));
    EXPECT_EQ(-1, BLIBCFileLock(kHost | BLIBC_LOCK_EX, 0));
}

SANDBOX_TEST(Lock, WordWithoutRowsSucceeds, LockDir) {
    EXPECT_EQ(0, BLIBCFileLock(BLIBC_LOCK_EX, 0));
    EXPECT_EQ(0, BLIBCFileLock(BLIBC_LOCK_SH, 5));
}

SANDBOX_TEST(Lock, ForkedChildStartsWithAnEmptyTable, LockDir) {
    ASSERT_EQ(0, BLIBCFileLock(kHost | kPw | BLIBC_LOCK_EX, 0));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        for (const BLIBCFileLockEntry *row = BLIBCFileLockTableGet(); row->bit; ++row) {
            if (row->stream || row->count || row->operation) _exit(1);
        }
        // The child's own attempt meets the parent's hold.
        if (BLIBCFileLock(kHost | BLIBC_LOCK_EX, 0) != -1) _exit(2);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(FreeForOthers(kHostFile));
    EXPECT_EQ(1, Row(kHost)->count);

    // A program started with any flags word holds none of the lock files.
    for (unsigned int flags : {0u, 0xBBu}) {
        FILE *fp = BLIBCPopen(bren::test::kProcReport.c_str(), "r", "-", nullptr);
        ASSERT_NE(nullptr, fp);
        std::string out;
        char buf[4096];
        while (BLIBCProcFgets(buf, sizeof(buf), fp)) out += buf;
        EXPECT_EQ(0, BLIBCPclose(fp));
        EXPECT_EQ(std::string::npos, out.find("/run/brensdk/lock/")) << out;
        ASSERT_EQ(0, BLIBCExecl(bren::test::kProcReport.c_str(), flags, "/tmp/report", nullptr));
        std::ifstream in("/tmp/report");
        std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(std::string::npos, report.find("argv=")) << flags;
        EXPECT_EQ(std::string::npos, report.find("/run/brensdk/lock/")) << flags << report;
    }
    EXPECT_FALSE(FreeForOthers(kHostFile));
    EXPECT_EQ(0, BLIBCFileUnlock(kHost | kPw));
}

SANDBOX_TEST(Lock, TableCloseForgetsWithoutUnlocking, LockDir) {
    ASSERT_EQ(0, BLIBCFileLock(kHost | BLIBC_LOCK_SH, 0));
    ASSERT_EQ(0, BLIBCFileLock(kHost | BLIBC_LOCK_SH, 0));
    EXPECT_EQ(0, BLIBCFileLockTableClose());
    EXPECT_EQ(nullptr, Row(kHost)->stream);
    EXPECT_EQ(0, Row(kHost)->count);
    EXPECT_TRUE(FreeForOthers(kHostFile));
    EXPECT_EQ(0, BLIBCFileLock(kHost | BLIBC_LOCK_EX, 0));
    EXPECT_EQ(1, Row(kHost)->count);
    EXPECT_EQ(0, BLIBCFileUnlock(kHost));
}

SANDBOX_TEST(Lock, LockByFile) {
    const std::string path = "/tmp/bren.cache.lock";
    int fd = -1;
    ASSERT_EQ(1, BLIBCFileLockTimeByFile(path.c_str(), 1, 0, &fd));
    struct stat st;
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(0644u, st.st_mode & 07777);
    EXPECT_FALSE(FreeForOthers(path));
    EXPECT_EQ(1, BLIBCFileUnlockByFile(fd));
    EXPECT_TRUE(FreeForOthers(path));

    {
        OtherProcess holder(path, LOCK_EX);
        ASSERT_TRUE(holder.held());
        int before = LockWaits();
        BLIBCErrSet(0, nullptr, 0);
        fd = -1;
        EXPECT_EQ(0, BLIBCFileLockTimeByFile(path.c_str(), 0, 2, &fd));
        EXPECT_EQ(0x0400, BLIBCErrGet());
        EXPECT_EQ(40, LockWaits() - before);
        // The descriptor is left open for the caller.
        ASSERT_GE(fd, 0);
        EXPECT_NE(-1, fcntl(fd, F_GETFD));
        close(fd);
    }
    {
        OtherProcess sharer(path, LOCK_SH);
        ASSERT_TRUE(sharer.held());
        EXPECT_EQ(1, BLIBCFileLockTimeByFile(path.c_str(), 0, 0, &fd));
        EXPECT_EQ(1, BLIBCFileUnlockByFile(fd));
    }

    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(0, BLIBCFileLockTimeByFile(nullptr, 1, 0, &fd));
    EXPECT_EQ(0x0D00, BLIBCErrGet());
    EXPECT_EQ(0, BLIBCFileLockTimeByFile(path.c_str(), 1, 0, nullptr));
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(0, BLIBCFileUnlockByFile(-1));
    EXPECT_EQ(0x0D00, BLIBCErrGet());
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(0, BLIBCFileUnlockByFile(fd));  // closed already
    EXPECT_EQ(0x0500, BLIBCErrGet());
}

SANDBOX_TEST(Lock, LockByFileRefusesPlantedEntries, [](Root &root) {
    root.Symlink("/tmp/bren.link.lock", "/etc/bren-planted");
    root.Fifo("/tmp/bren.fifo.lock");
}) {
    for (const char *path : {"/tmp/bren.link.lock", "/tmp/bren.fifo.lock"}) {
        SCOPED_TRACE(path);
        int fd = 123;
        BLIBCErrSet(0, nullptr, 0);
        EXPECT_EQ(0, BLIBCFileLockTimeByFile(path, 1, 0, &fd));
        EXPECT_EQ(0x0900, BLIBCErrGet());
        EXPECT_EQ(-1, fd);
    }
    EXPECT_NE(0, access("/etc/bren-planted", F_OK));
}

}  // namespace
