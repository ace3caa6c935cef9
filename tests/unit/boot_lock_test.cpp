// The boot-partition lock inside a sandbox root: real ext2 images on loop
// devices as the boot partitions, the install flag as a FIFO that keeps every
// byte written to it, and the run's own IPC namespace for the semaphore.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../support/test_util.h"
#include "hw/boot_lock.h"
#include "sandbox.h"

using namespace bren::sandbox;

namespace {

constexpr key_t kSemKey = 0x09335808;

// Host side: an ext2 image holding "marker" with `text`, seen at `device`.
bool AttachBootImage(Root &root, const std::string &device, const std::string &text, std::string *why) {
    const std::string name = device.substr(device.rfind('/') + 1);
    const std::string content = root.ScratchPath(name + "-files");
    if (mkdir(content.c_str(), 0755) != 0) return false;
    std::ofstream(content + "/marker") << text;
    const std::string image = root.ScratchPath(name + ".img");
    Root::MakeExt2Image(image, 8, content);
    return root.AttachImage(image, device, why);
}

// The setup shared by every test here: a root with both boot partitions
// and the install flag.
auto BootPartitions(std::function<void(Root &)> extra = {}, std::string first = "/dev/brenboot1",
                    std::string second = "/dev/brenboot2") {
    return [=](Root &root) {
        std::string why;
        if (!AttachBootImage(root, first, "first", &why) || !AttachBootImage(root, second, "second", &why)) {
            GTEST_SKIP() << why;
        }
        root.Fifo("/proc/sys/kernel/bren_install_flag", 0600);
        if (extra) extra(root);
    };
}

// Every byte written to the install flag, read back from the FIFO.
struct FlagRecorder : bren::test::FifoReader {
    FlagRecorder() : FifoReader("/proc/sys/kernel/bren_install_flag") {}
};

int SemValue() {
    int id = semget(kSemKey, 1, 0);
    return id < 0 ? -1 : semctl(id, 0, GETVAL);
}

int SemWaiters() {
    int id = semget(kSemKey, 1, 0);
    return id < 0 ? -1 : semctl(id, 0, GETNCNT);
}

bool IsMounted(const std::string &mountPoint) {
    std::ifstream mounts("/proc/self/mounts");
    std::string device, dir, rest;
    while (mounts >> device >> dir && std::getline(mounts, rest))
        if (dir == mountPoint) return true;
    return false;
}

std::string Marker(const std::string &mountPoint) { return bren::test::ReadAll(mountPoint + "/marker"); }

// Every mount(2) call of this program, as "device type flags".
std::vector<std::string> gMounts;

}  // namespace

// Stands in for the C library's mount in this test program only: records the
// call and goes on to the real one.
extern "C" int mount(const char *src, const char *target, const char *type, unsigned long flags, const void *data) {
    gMounts.push_back(std::string(src ? src : "") + " " + (type ? type : "") + " " + std::to_string(flags));
    using Real = int (*)(const char *, const char *, const char *, unsigned long, const void *);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "mount"));
    return real(src, target, type, flags, data);
}

SANDBOX_TEST(BootLock, LockMountsAndUnlockReleases, BootPartitions()) {
    FlagRecorder flag;
    int id = -1;
    ASSERT_EQ(BRENBootSemGet(&id), 1);
    EXPECT_EQ(BRENBootSemGet(nullptr), 0);
    // Other programs of the system share the set: its key and permissions.
    struct semid_ds ds = {};
    ASSERT_EQ(semctl(id, 0, IPC_STAT, &ds), 0);
    EXPECT_EQ(ds.sem_perm.__key, kSemKey);
    EXPECT_EQ(ds.sem_perm.mode & 0777, 0666u);
    EXPECT_EQ(ds.sem_nsems, 1u);
    EXPECT_EQ(SemValue(), 1);
    int again = -1;
    ASSERT_EQ(BRENBootSemGet(&again), 1);
    EXPECT_EQ(again, id);

    struct Case {
        const char *what;
        std::function<int(int)> lock;
        const char *mountPoint;
        const char *marker;
    } cases[] = {
        {"boot partition", [](int op) { return op ? BRENBootPartLock() : BRENBootPartUnlock(); }, "/tmp/bootmnt",
         "second"},
        {"factory partition", [](int op) { return op ? BRENFactoryPartLock() : BRENFactoryPartUnlock(); },
         "/tmp/bootmnt", "first"},
        {"ESP", [](int op) { return BRENBootESPLock(op); }, "/boot/efi", "first"},
        {"default device", [](int op) { return BRENBootDevLock(nullptr, op); }, "/tmp/bootmnt", "second"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.lock(1), 0);
        EXPECT_EQ(Marker(c.mountPoint), c.marker);
        EXPECT_EQ(SemValue(), 0);
        EXPECT_EQ(flag.Take(), "1");
        EXPECT_EQ(c.lock(0), 0);
        EXPECT_FALSE(IsMounted(c.mountPoint));
        EXPECT_EQ(SemValue(), 1);
        EXPECT_EQ(flag.Take(), "0");
    }

    // A holder that dies gives the semaphore back.
    pid_t pid = fork();
    if (pid == 0) _exit(BRENBootWait() == 1 && SemValue() == 0 ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(SemValue(), 1);
}

SANDBOX_TEST(BootLock, SecondLockerWaitsForTheFirst, BootPartitions()) {
    FlagRecorder flag;
    int events[2], go[2];
    ASSERT_EQ(pipe(events), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t first = fork();
    if (first == 0) {
        if (BRENBootPartLock() != 0) _exit(1);
        char c = 'L';
        if (write(events[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) _exit(2);
        // Told before the unlock: the second locker can only follow it.
        c = 'U';
        if (write(events[1], &c, 1) != 1) _exit(3);
        BRENBootPartUnlock();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(events[0], &c, 1), 1);
    ASSERT_EQ(c, 'L');
    pid_t second = fork();
    if (second == 0) {
        if (BRENBootPartLock() != 0) _exit(1);
        bool mounted = Marker("/tmp/bootmnt") == "second";
        char b = 'B';
        if (write(events[1], &b, 1) != 1) _exit(2);
        BRENBootPartUnlock();
        _exit(mounted ? 0 : 3);
    }
    // The second one sits in the semaphore's queue.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (SemWaiters() != 1 && std::chrono::steady_clock::now() < deadline) sched_yield();
    ASSERT_EQ(SemWaiters(), 1);
    c = 'G';
    ASSERT_EQ(write(go[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(waitpid(second, &status, 0), second);
    EXPECT_EQ(status, 0);
    close(events[1]);
    std::string order;
    while (read(events[0], &c, 1) == 1) order += c;
    EXPECT_EQ(order, "UB");
    EXPECT_EQ(flag.Take(), "1010");
    EXPECT_EQ(SemValue(), 1);
    EXPECT_FALSE(IsMounted("/tmp/bootmnt"));
}

SANDBOX_TEST(BootLock, PartitionMountedAlreadyFailsAtOnce, BootPartitions(), [](const RunResult &r, Root &) {
    // EBUSY is silent and no vfat mount is tried.
    EXPECT_FALSE(r.HasLogContaining("failed to mount boot device")) << r.Describe();
}) {
    FlagRecorder flag;
    ASSERT_EQ(mkdir("/tmp/bootmnt", 0755), 0);
    ASSERT_EQ(mount("/dev/brenboot2", "/tmp/bootmnt", "ext2", 0, nullptr), 0);
    gMounts.clear();
    EXPECT_EQ(BRENBootPartLock(), -1);
    EXPECT_EQ(gMounts, (std::vector<std::string>{"/dev/brenboot2 ext2 32768"}));
    EXPECT_EQ(SemValue(), 1);
    EXPECT_EQ(flag.Take(), "10");
    EXPECT_EQ(umount("/tmp/bootmnt"), 0);
    EXPECT_FALSE(IsMounted("/tmp/bootmnt"));
}

SANDBOX_TEST(BootLock, FailedLocksHoldAndMountNothing, BootPartitions(), [](const RunResult &r, Root &) {
    EXPECT_EQ(r.LogsMatching(R"(failed to mount boot device /dev/no-such-disk /tmp/bootmnt \(errno:\d+\)$)").size(),
              1u)
        << r.Describe();
    EXPECT_EQ(r.LogsMatching(R"(^boot/boot_lock\.cpp\(\d+\): /tmp/bootmnt is not a root-owned directory$)").size(),
              2u)
        << r.Describe();
    EXPECT_EQ(r.LogsMatching(R"(^boot/boot_lock\.cpp\(\d+\): failed to open /proc/sys/kernel/bren_install_flag$)")
                  .size(),
              1u)
        << r.Describe();
}) {
    struct Case {
        const char *what;
        std::function<void()> before;
        std::function<int()> lock;
        const char *notMounted;
        std::vector<std::string> mounts;
    } cases[] = {
        {"a device that is no file system", [] {}, [] { return BRENBootDevLock("/dev/no-such-disk", 1); },
         "/tmp/bootmnt", {"/dev/no-such-disk ext2 32768", "/dev/no-such-disk vfat 32768"}},
        {"a mount point that is a symlink",
         [] {
             ASSERT_EQ(rmdir("/tmp/bootmnt"), 0) << "left by the mount attempt before";
             ASSERT_EQ(mkdir("/mnt/elsewhere", 0755), 0);
             ASSERT_EQ(symlink("/mnt/elsewhere", "/tmp/bootmnt"), 0);
         },
         [] { return BRENBootPartLock(); }, "/mnt/elsewhere", {}},
        {"a mount point someone else owns",
         [] {
             ASSERT_EQ(unlink("/tmp/bootmnt"), 0);
             ASSERT_EQ(mkdir("/tmp/bootmnt", 0777), 0);
             ASSERT_EQ(chown("/tmp/bootmnt", 1000, 1000), 0);
         },
         [] { return BRENBootPartLock(); }, "/tmp/bootmnt", {}},
        {"no install flag",
         [] {
             ASSERT_EQ(rmdir("/tmp/bootmnt"), 0);
             ASSERT_EQ(rename("/proc/sys/kernel/bren_install_flag", "/proc/sys/kernel/bren_install_flag.away"), 0);
         },
         [] { return BRENBootPartLock(); }, "/tmp/bootmnt", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        gMounts.clear();
        EXPECT_EQ(c.lock(), -1);
        EXPECT_EQ(SemValue(), 1);
        EXPECT_FALSE(IsMounted(c.notMounted));
        // Each type is tried once, silently, and only at a mount point of root's.
        EXPECT_EQ(gMounts, c.mounts);
    }
}

SANDBOX_TEST(BootLock, AliVksPlatformUsesTheSdaDevices,
             BootPartitions([](Root &root) { root.File("/etc.defaults/breninfo.conf", "ali_vks=\"yes\"\n"); },
                            "/dev/sda1", "/dev/sda2")) {
    ASSERT_EQ(BRENBootPartLock(), 0);
    EXPECT_EQ(Marker("/tmp/bootmnt"), "second");
    BRENBootPartUnlock();
    ASSERT_EQ(BRENFactoryPartLock(), 0);
    EXPECT_EQ(Marker("/tmp/bootmnt"), "first");
    BRENFactoryPartUnlock();
    ASSERT_EQ(BRENBootESPLock(1), 0);
    EXPECT_EQ(Marker("/boot/efi"), "first");
    BRENBootESPLock(0);
    EXPECT_EQ(SemValue(), 1);
}
