#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/fs.h"
#include "core/list.h"
#include "sandbox.h"

namespace fs = std::filesystem;
using bren::sandbox::Root;

namespace {

class MkdirPTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = (fs::path(BREN_TEST_BINARY_DIR) / "scratch" / "fs_info" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name())
                   .string();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        oldMask_ = umask(022);
    }
    void TearDown() override { umask(oldMask_); }

    static mode_t Mode(const std::string &p) {
        struct stat st;
        return stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }
    static bool IsDir(const std::string &p) { return fs::is_directory(p); }
    void Touch(const std::string &p) { std::ofstream(p) << "x"; }

    std::string dir_;
    mode_t oldMask_ = 0;
};

}  // namespace

TEST_F(MkdirPTest, ModeIsExactOrUnderTheUmask) {
    struct Case {
        mode_t umaskValue;
        int mode;
        mode_t want;
    };
    const Case cases[] = {
        {077, 0755, 0755},  // an exact mode ignores the umask
        {0, 0700, 0700},
        {027, -1, 0750},    // -1: 0777 under the umask
        {022, -1, 0755},
    };
    int i = 0;
    for (const auto &c : cases) {
        const std::string top = dir_ + "/m" + std::to_string(i++);
        const std::string path = top + "/a/b";
        umask(c.umaskValue);
        const char *end = nullptr;
        ASSERT_EQ(BRENFSMkdirP(path.c_str(), &end, 0, (uid_t)-1, (gid_t)-1, c.mode), 0) << path;
        EXPECT_EQ(Mode(top), c.want) << path;
        EXPECT_EQ(Mode(path), c.want) << path;
        EXPECT_EQ(end, path.c_str() + path.size());
        // The process's umask is as before the call.
        EXPECT_EQ(umask(0), c.umaskValue);
    }
}

TEST_F(MkdirPTest, ExistingDirectoriesKeepModeAndOwner) {
    const std::string a = dir_ + "/a";
    ASSERT_EQ(mkdir(a.c_str(), 0700), 0);
    ASSERT_EQ(BRENFSMkdirP((a + "/b/").c_str(), nullptr, 0, 4321, (gid_t)-1, 0755), 0);
    EXPECT_EQ(Mode(a), 0700u);
    struct stat st;
    ASSERT_EQ(stat(a.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    // The created one gets the owner; a -1 gid is the effective gid.
    ASSERT_EQ(stat((a + "/b").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, getegid());
    EXPECT_EQ(st.st_mode & 07777, 0755u);
}

TEST_F(MkdirPTest, TrailingSlashAndRelativeParts) {
    const std::string path = dir_ + "/x//y/";
    const char *end = nullptr;
    ASSERT_EQ(BRENFSMkdirP(path.c_str(), &end, 0, (uid_t)-1, (gid_t)-1, -1), 0);
    EXPECT_TRUE(IsDir(dir_ + "/x/y"));
    // Success ends at the trailing "/".
    EXPECT_EQ(end, path.c_str() + path.size() - 1);
    EXPECT_EQ(BRENFSMkdirP("/", &end, 0, (uid_t)-1, (gid_t)-1, -1), 0);
}

TEST_F(MkdirPTest, NonDirectoryInTheWay) {
    struct Case {
        const char *rel;     // path under dir_; "f" is a regular file
        int replace;
        int rc;
        int err;             // errno on failure
        int code;            // last-error code on failure
        const char *endRel;  // where the walk ended, as a prefix of rel
    };
    const Case cases[] = {
        {"/f/sub/dir", 0, -1, ENOTDIR, 0xA100, "/f"},
        {"/f", 0, -1, EEXIST, 0x0800, "/f"},
        {"/f/", 0, -1, EEXIST, 0x0800, "/f"},
        {"/f/sub/dir", 1, 0, 0, 0, "/f/sub/dir"},
        {"/f", 1, 0, 0, 0, "/f"},
    };
    for (const auto &c : cases) {
        fs::remove_all(dir_ + "/f");
        Touch(dir_ + "/f");
        const std::string path = dir_ + c.rel;
        const char *end = nullptr;
        BLIBCErrSet(0, nullptr, 0);
        errno = 0;
        const int rc = BRENFSMkdirP(path.c_str(), &end, c.replace, (uid_t)-1, (gid_t)-1, 0755);
        const int savedErrno = errno;
        EXPECT_EQ(rc, c.rc) << c.rel << " replace " << c.replace;
        EXPECT_EQ(end, path.c_str() + dir_.size() + std::strlen(c.endRel)) << c.rel;
        if (c.rc == 0) {
            EXPECT_TRUE(IsDir(path)) << c.rel;
        } else {
            EXPECT_EQ(savedErrno, c.err) << c.rel;
            EXPECT_EQ(BLIBCErrGet(), c.code) << c.rel;
            // Without the replace flag the file is left alone.
            EXPECT_TRUE(fs::is_regular_file(dir_ + "/f")) << c.rel;
        }
    }
}

TEST_F(MkdirPTest, FailedMkdirKeepsTheMadeParents) {
    const std::string longName(300, 'n');
    const std::string path = dir_ + "/p/" + longName + "/q";
    const char *end = nullptr;
    EXPECT_EQ(BRENFSMkdirP(path.c_str(), &end, 1, (uid_t)-1, (gid_t)-1, -1), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x3C00);
    EXPECT_EQ(end, path.c_str() + dir_.size() + 3 + longName.size());
    EXPECT_TRUE(IsDir(dir_ + "/p"));
}

TEST(MkdirP, BadArguments) {
    const char *end = nullptr;
    EXPECT_EQ(BRENFSMkdirP(nullptr, &end, 0, (uid_t)-1, (gid_t)-1, -1), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(BRENFSMkdirP("", &end, 0, (uid_t)-1, (gid_t)-1, -1), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
}

TEST(FsAvailSize, NullAndMissingPathGiveZero) {
    EXPECT_EQ(BRENFSGetFsAvailSize(nullptr), 0u);
    EXPECT_EQ(BRENFSGetFsAvailSize("/nonexistent/path/for/statfs"), 0u);
    EXPECT_GT(BRENFSGetFsAvailSize(BREN_TEST_BINARY_DIR), 0u);
}

namespace {

// Inside the sandbox: the mount table this process reads becomes `table`.
// "/proc/mounts" leads to this process's own entry, which the bind covers.
void BindMountTable(const std::string &table) {
    std::ofstream("/mounts.fixture") << table;
    ASSERT_EQ(mount("/mounts.fixture", "/proc/mounts", nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
}

std::vector<std::string> Enum(const FS_PATH_FILTER *filter) {
    SzList *list = BLIBCSzListAlloc(512);
    std::vector<std::string> out;
    EXPECT_EQ(BRENFSPathEnum(filter, &list), 0);
    for (int i = 0; list && i < list->nItem; ++i) out.push_back(BLIBCSzListGet(list, i));
    BLIBCSzListFree(list);
    return out;
}

struct Want {
    const char *device;  // nullptr: no record
    int type;
    int status;
};

}  // namespace

SANDBOX_TEST(FsInfo, TmpfsMountPoint, [](Root &root) { root.Directory("/volume1/sub"); }) {
    ASSERT_EQ(mount("vol1-src", "/volume1", "tmpfs", 0, "size=8m"), 0) << std::strerror(errno);
    ASSERT_EQ(mkdir("/volume1/sub", 0755), 0);

    FS_INFO *info = nullptr;
    ASSERT_EQ(BRENFSInfoGet("/volume1", &info), 1);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->szPath, "/volume1");
    EXPECT_STREQ(info->szDevice, "vol1-src");
    EXPECT_EQ(info->type, FS_TYPE_EXT3);  // tmpfs is typed by its magic as 1
    EXPECT_EQ(info->status, FS_STATUS_RW);
    EXPECT_EQ(info->cbTotal, 8ull << 20);
    EXPECT_GT(info->cbAvail, 0u);
    EXPECT_LE(info->cbAvail, info->cbTotal);
    EXPECT_GT(info->nTotalInodes, 0u);
    EXPECT_LE(info->nFreeInodes, info->nTotalInodes);
    EXPECT_EQ(BRENFSGetFsAvailSize("/volume1/sub"), info->cbAvail);
    BRENFSInfoFree(info);

    // Exact mount points only: no trailing slash, no directory inside, and
    // a file system outside the type table gets no record.
    for (const char *path : {"/volume1/", "/volume1/sub", "/proc", "/nonexistent"}) {
        info = reinterpret_cast<FS_INFO *>(1);
        EXPECT_EQ(BRENFSInfoGet(path, &info), 0) << path;
        EXPECT_EQ(info, nullptr) << path;
    }
    EXPECT_EQ(BRENFSInfoGet(nullptr, &info), -1);
    EXPECT_EQ(BRENFSInfoGet("/volume1", nullptr), -1);

    // Free space follows what is written.
    const uint64_t before = BRENFSGetFsAvailSize("/volume1");
    std::ofstream("/volume1/fill") << std::string(1 << 20, 'x');
    EXPECT_LT(BRENFSGetFsAvailSize("/volume1"), before);

    ASSERT_EQ(mount(nullptr, "/volume1", nullptr, MS_REMOUNT | MS_RDONLY, "size=8m"), 0) << std::strerror(errno);
    ASSERT_EQ(BRENFSInfoGet("/volume1", &info), 1);
    EXPECT_EQ(info->status, FS_STATUS_RO);
    BRENFSInfoFree(info);
}

// Type names this kernel cannot mount, duplicate entries and skipped
// entries come from a fixture table; statfs still runs on the real
// directories (the root's own ext4 gives the ext family's magic).
SANDBOX_TEST(FsInfo, FixtureMountTable, [](Root &root) {
    for (const char *d : {"/volume1", "/volume2", "/volume4", "/volumeUSB1/usbshare1", "/volumeUSB2/usbshare1",
                          "/volumeUSB3/usbshare1", "/volumeGluster1", "/volumeDedup", "/volumeGvfs"}) {
        root.Directory(d);
    }
}) {
    BindMountTable(
        "/dev/sdx1 /volumeUSB1/usbshare1 vfat rw,relatime 0 0\n"
        "/dev/sdy1 /volumeUSB2/usbshare1 msdos rw 0 0\n"
        "srv:/gv0 /volumeGluster1 fuse.glusterfs rw,relatime 0 0\n"
        "/dev/sdz1 /volumeUSB3/usbshare1 fuseblk.ntfs ro,relatime 0 0\n"
        "none /volume1 aufs rw 0 0\n"
        "/dev/md2 /volume2 ext4 rw,corrupt 0 0\n"
        "proc /proc proc rw 0 0\n"
        "/dev/md4 /volume4 ext4 rw 0 0\n"
        "/dev/md4b /volume4 ext4 ro 0 0\n"
        "/dev/gone /volume5 ext4 rw 0 0\n"
        "dedup /volumeDedup fuse.brendedup-fused rw 0 0\n"
        "gvfs /volumeGvfs fuse.gvfsd-fuse rw 0 0\n"
        "/dev/x /volumes-other ext4 rw 0 0\n");

    const std::vector<std::pair<const char *, Want>> cases = {
        // Given out of mount-table order: the search goes round the list.
        {"/volume4", {"/dev/md4", FS_TYPE_EXT4, FS_STATUS_RW}},
        {"/volume4", {"/dev/md4b", FS_TYPE_EXT4, FS_STATUS_RO}},  // the table lists it again
        {"/volumeUSB1/usbshare1", {"/dev/sdx1", FS_TYPE_VFAT, FS_STATUS_RW}},
        {"/volumeUSB2/usbshare1", {"/dev/sdy1", FS_TYPE_EXT3, FS_STATUS_RW}},  // no name: the magic
        {"/proc", {nullptr, 0, 0}},
        {"/volume1", {nullptr, 0, 0}},  // aufs entries are skipped
        {"/volume5", {nullptr, 0, 0}},  // statfs fails
        {"/volumeUSB3/usbshare1", {"/dev/sdz1", FS_TYPE_NTFS, FS_STATUS_RO}},
        {"/volume2", {"/dev/md2", FS_TYPE_EXT4, FS_STATUS_RO}},
        {"/volumeGluster1", {"srv:/gv0", FS_TYPE_GLUSTERFS, FS_STATUS_RW}},
        {"/volumeDedup", {"dedup", FS_TYPE_DEDUP, FS_STATUS_RW}},
        {"/volumeGvfs", {"gvfs", FS_TYPE_GVFS, FS_STATUS_RW}},
        {"/not-mounted", {nullptr, 0, 0}},
    };
    SzList *list = BLIBCSzListAlloc(512);
    for (const auto &c : cases) ASSERT_GE(BLIBCSzListPush(&list, c.first), 0);
    FS_INFO **all = nullptr;
    int records = 0;
    for (const auto &c : cases) records += c.second.device ? 1 : 0;
    ASSERT_EQ(FSInfoGetAll(list, &all), records);
    ASSERT_NE(all, nullptr);
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto &[path, want] = cases[i];
        if (!want.device) {
            EXPECT_EQ(all[i], nullptr) << i << " " << path;
            continue;
        }
        ASSERT_NE(all[i], nullptr) << i << " " << path;
        EXPECT_STREQ(all[i]->szPath, path);
        EXPECT_STREQ(all[i]->szDevice, want.device) << path;
        EXPECT_EQ(all[i]->type, want.type) << path;
        EXPECT_EQ(all[i]->status, want.status) << path;
        BRENFSInfoFree(all[i]);
    }
    free(all);
    BLIBCSzListFree(list);

    // A path asked twice while the table lists it once: one slot only.
    list = BLIBCSzListAlloc(512);
    BLIBCSzListPush(&list, "/volume2");
    BLIBCSzListPush(&list, "/volume2");
    ASSERT_EQ(FSInfoGetAll(list, &all), 1);
    EXPECT_NE(all[0], nullptr);
    EXPECT_EQ(all[1], nullptr);
    BRENFSInfoFree(all[0]);
    free(all);
    BLIBCSzListFree(list);
    EXPECT_EQ(FSInfoGetAll(nullptr, &all), -1);

    // The path filter: prefix, then rw/ro by the options' first word.
    using V = std::vector<std::string>;
    const V rw = {"/volumeUSB1/usbshare1", "/volumeUSB2/usbshare1", "/volumeGluster1", "/volume2",
                  "/volume4", "/volume5", "/volumeDedup", "/volumeGvfs", "/volumes-other"};
    const V ro = {"/volumeUSB3/usbshare1", "/volume4"};
    const FS_PATH_FILTER writable{"/volume", FS_PATH_ENUM_RW};
    const FS_PATH_FILTER readOnly{"/volume", FS_PATH_ENUM_RO};
    const FS_PATH_FILTER both{"/volume", FS_PATH_ENUM_RW | FS_PATH_ENUM_RO};
    const FS_PATH_FILTER usb{"/volumeUSB", 0};
    const FS_PATH_FILTER anyRo{nullptr, FS_PATH_ENUM_RO};
    EXPECT_EQ(Enum(&writable), rw);
    EXPECT_EQ(Enum(&readOnly), ro);
    EXPECT_EQ(Enum(&both).size(), rw.size() + ro.size());
    EXPECT_EQ(Enum(&usb), (V{"/volumeUSB1/usbshare1", "/volumeUSB2/usbshare1", "/volumeUSB3/usbshare1"}));
    EXPECT_EQ(Enum(&anyRo), ro);
    const V all12 = Enum(nullptr);
    EXPECT_EQ(all12.size(), 12u);  // every entry but the aufs one
    EXPECT_EQ(std::count(all12.begin(), all12.end(), "/volume1"), 0);

    SzList *none = nullptr;
    EXPECT_EQ(BRENFSPathEnum(&writable, nullptr), -1);
    EXPECT_EQ(BRENFSPathEnum(&writable, &none), -1);
}

TEST(FsInfoImages, Ext4TypedByNameExtFamilyByMagic) {
    Root root;
    root.Directory("/volume1");
    root.Directory("/volume2");
    root.Directory("/volume3");
    const std::string ext4 = root.ScratchPath("ext4.img");
    const std::string ext2 = root.ScratchPath("ext2.img");
    const std::string ext3 = root.ScratchPath("ext3.img");
    Root::MakeExt2Image(ext4, 16, "", "ext4");
    Root::MakeExt2Image(ext2, 16, "", "ext2");
    Root::MakeExt2Image(ext3, 16, "", "ext3");
    std::string why;
    if (!root.AttachImage(ext4, "/dev/vol-ext4", &why)) GTEST_SKIP() << why;
    ASSERT_TRUE(root.AttachImage(ext2, "/dev/vol-ext2", &why)) << why;
    ASSERT_TRUE(root.AttachImage(ext3, "/dev/vol-ext3", &why)) << why;
    const auto run = root.RunSelf("FsInfoImagesInner.DISABLED_Mount", {"--gtest_also_run_disabled_tests"});
    bren::sandbox::ExpectInnerPassed(run);
}

TEST(FsInfoImagesInner, DISABLED_Mount) {
    if (!bren::sandbox::InSandbox()) GTEST_SKIP();
    struct Case {
        const char *device;
        const char *dir;
        const char *fsType;
        unsigned long flags;
        int wantType;
        int wantStatus;
    };
    const Case cases[] = {
        {"/dev/vol-ext4", "/volume1", "ext4", 0, FS_TYPE_EXT4, FS_STATUS_RW},
        {"/dev/vol-ext2", "/volume2", "ext2", 0, FS_TYPE_EXT3, FS_STATUS_RW},
        {"/dev/vol-ext3", "/volume3", "ext3", MS_RDONLY, FS_TYPE_EXT3, FS_STATUS_RO},
        // The same ext2 image under the name "ext4" is typed by the name.
        {"/dev/vol-ext2", "/volume2", "ext4", 0, FS_TYPE_EXT4, FS_STATUS_RW},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.device) + " as " + c.fsType);
        umount(c.dir);
        ASSERT_EQ(mount(c.device, c.dir, c.fsType, c.flags, nullptr), 0) << std::strerror(errno);
        FS_INFO *info = nullptr;
        ASSERT_EQ(BRENFSInfoGet(c.dir, &info), 1);
        EXPECT_STREQ(info->szDevice, c.device);
        EXPECT_EQ(info->type, c.wantType);
        EXPECT_EQ(info->status, c.wantStatus);
        EXPECT_GT(info->cbTotal, 8ull << 20);
        BRENFSInfoFree(info);
    }
}
