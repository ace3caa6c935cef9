#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/error.h"
#include "core/fs.h"

namespace fs = std::filesystem;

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
