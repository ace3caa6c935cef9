#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/file.h"
#include "core/list.h"
#include "sandbox.h"

namespace fs = std::filesystem;
using bren::sandbox::Root;
using bren::sandbox::RunResult;

namespace {

using Strings = std::vector<std::string>;

const auto kNoSetup = [](Root &) {};

class FileHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(BREN_TEST_BINARY_DIR) / "file_helpers.d" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        list_ = BLIBCSzListAlloc(0);
    }
    void TearDown() override { BLIBCSzListFree(list_); }

    std::string Path(const std::string &name) const { return (dir_ / name).string(); }
    void Write(const std::string &name, const std::string &content) const {
        std::ofstream(Path(name), std::ios::binary) << content;
    }
    std::string Read(const std::string &name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    Strings Items(bool sorted = false) const {
        Strings out;
        for (int i = 0; i < list_->nItem; ++i) out.emplace_back(BLIBCSzListGet(list_, i));
        if (sorted) std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir_;
    SzList *list_ = nullptr;
};

timespec MtimeOf(const std::string &path) {
    struct stat st;
    EXPECT_EQ(::lstat(path.c_str(), &st), 0);
    return st.st_mtim;
}

}  // namespace

TEST_F(FileHelpers, TouchLeavesARegularFileAloneAndCreatesAMissingOne) {
    Write("marker", "content");
    const timespec old[2] = {{1000000, 0}, {1000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path("marker").c_str(), old, 0), 0);
    EXPECT_EQ(BLIBCFileTouch(Path("marker").c_str()), 0);
    EXPECT_EQ(Read("marker"), "content");
    EXPECT_EQ(MtimeOf(Path("marker")).tv_sec, 1000000);

    EXPECT_EQ(BLIBCFileTouch(Path("new").c_str()), 0);
    EXPECT_TRUE(fs::is_regular_file(Path("new")));
    EXPECT_EQ(fs::file_size(Path("new")), 0u);

    EXPECT_EQ(BLIBCFileTouch(Path("missing/new").c_str()), -1);
    EXPECT_FALSE(fs::exists(Path("missing")));

    EXPECT_EQ(BLIBCFileTouch(nullptr), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
}

TEST_F(FileHelpers, TouchNeverFollowsAPlantedSymlink) {
    // A dangling link planted under the marker's name must not create its
    // target.
    fs::create_symlink(Path("victim"), Path("dangling"));
    EXPECT_EQ(BLIBCFileTouch(Path("dangling").c_str()), -1);
    EXPECT_FALSE(fs::exists(Path("victim")));
    EXPECT_TRUE(fs::is_symlink(Path("dangling")));

    // A link to a file someone cares about leaves it as it was.
    Write("precious", "keep me");
    const timespec old[2] = {{2000000, 0}, {2000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path("precious").c_str(), old, 0), 0);
    fs::create_symlink(Path("precious"), Path("link"));
    EXPECT_EQ(BLIBCFileTouch(Path("link").c_str()), 0);
    EXPECT_EQ(Read("precious"), "keep me");
    EXPECT_EQ(MtimeOf(Path("precious")).tv_sec, 2000000);

    // A link to a directory is neither followed nor replaced.
    fs::create_directory(Path("sub"));
    fs::create_directory_symlink(Path("sub"), Path("dirlink"));
    EXPECT_EQ(BLIBCFileTouch(Path("dirlink").c_str()), -1);
    EXPECT_TRUE(fs::is_empty(Path("sub")));
}

TEST_F(FileHelpers, TouchDoesNotBlockOnAFifo) {
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
    // A blocking open would wait for a reader forever; the alarm ends the
    // test process instead of hanging the suite.
    ::alarm(20);
    EXPECT_EQ(BLIBCFileTouch(Path("fifo").c_str()), -1);
    ::alarm(0);
    struct stat st;
    ASSERT_EQ(::lstat(Path("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(FileHelpers, CheckDir) {
    fs::create_directory(Path("d"));
    Write("f", "");
    fs::create_directory_symlink(Path("d"), Path("dl"));
    struct Case {
        std::string path;
        int result;
        int code;  // -1: the record is left alone
    };
    const Case cases[] = {
        {Path("d"), 1, -1},
        {Path("dl"), 1, -1},
        {Path("f"), 0, -1},
        {Path("absent"), 0, -1},
        {Path("f/below"), 0, 0x2700},
        {"/", 0, 0x0D00},
        {"", 0, 0x0D00},
        {"relative/dir", 0, 0x0D00},
    };
    for (const auto &c : cases) {
        BLIBCErrSet(0x1234, "sentinel", 1);
        EXPECT_EQ(BLIBCFileCheckDir(c.path.c_str()), c.result) << c.path;
        EXPECT_EQ(BLIBCErrGet(), c.code < 0 ? 0x1234 : c.code) << c.path;
    }
    EXPECT_EQ(BLIBCFileCheckDir(nullptr), 0);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
}

TEST_F(FileHelpers, EnumDirFiltersByTypeAndName) {
    fs::create_directory(Path("d"));
    Write("f.conf", "");
    Write("g.txt", "");
    Write("#h.conf", "");
    ASSERT_EQ(::mkfifo(Path("p.conf").c_str(), 0644), 0);
    fs::create_symlink(Path("f.conf"), Path("l.conf"));
    fs::create_directory_symlink(Path("d"), Path("ld"));
    fs::create_symlink(Path("gone"), Path("dangling.conf"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = Path("s.conf");
    if (sockPath.size() < sizeof addr.sun_path) {
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sockPath.c_str());
        ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    }
    ::close(sock);

    struct Case {
        const char *pattern;
        int flags;
        Strings names;
    };
    const Case cases[] = {
        {nullptr, 0, {"#h.conf", "d", "f.conf", "g.txt", "l.conf", "ld"}},
        {nullptr, 0x40, {"d", "ld"}},
        {nullptr, 0x80, {"#h.conf", "f.conf", "g.txt", "l.conf"}},
        {nullptr, 0xC0, {"#h.conf", "d", "f.conf", "g.txt", "l.conf", "ld"}},
        {".conf", 0x80 | 0x4, {"f.conf", "l.conf"}},
        {"f", 0x2, {"f.conf"}},
        {"L", 0x80, {}},
        {"L", 0x80 | 0x400, {"l.conf"}},
        {"F.CONF", 0x4 | 0x400, {"f.conf"}},
    };
    for (const auto &c : cases) {
        BLIBCSzListClear(list_);
        const int n = BLIBCFileEnumDir(dir_.c_str(), c.pattern, &list_, c.flags);
        EXPECT_EQ(n, static_cast<int>(c.names.size())) << (c.pattern ? c.pattern : "(all)") << " " << c.flags;
        EXPECT_EQ(Items(true), c.names) << (c.pattern ? c.pattern : "(all)") << " " << c.flags;
    }

    // Strings already in the list are counted too.
    BLIBCSzListClear(list_);
    ASSERT_GE(BLIBCSzListPush(&list_, "one"), 0);
    ASSERT_GE(BLIBCSzListPush(&list_, "two"), 0);
    EXPECT_EQ(BLIBCFileEnumDir(dir_.c_str(), ".", &list_, 0x80), 5);

    EXPECT_EQ(BLIBCFileEnumDir(Path("absent").c_str(), nullptr, &list_, 0), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0900);
    EXPECT_EQ(BLIBCFileEnumDir(dir_.c_str(), nullptr, &list_, -1), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_EQ(BLIBCFileEnumDir(dir_.c_str(), nullptr, nullptr, 0), -1);
}

TEST_F(FileHelpers, ReadLinesKeepsLineFeedsAndSplitsLongLines) {
    const std::string longLine(2000, 'x');
    Write("f", "a\n\nb c\n" + longLine + "\nlast");
    ASSERT_EQ(BLIBCFileReadLines(Path("f").c_str(), &list_), 0);
    EXPECT_EQ(Items(), (Strings{"a\n", "\n", "b c\n", std::string(1023, 'x'), std::string(977, 'x') + "\n", "last"}));

    Write("empty", "");
    BLIBCSzListClear(list_);
    EXPECT_EQ(BLIBCFileReadLines(Path("empty").c_str(), &list_), 0);
    EXPECT_EQ(list_->nItem, 0);

    EXPECT_EQ(BLIBCFileReadLines(Path("absent").c_str(), &list_), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0900);
    // A directory opens but cannot be read.
    EXPECT_EQ(BLIBCFileReadLines(dir_.c_str(), &list_), -1);
    SzList *none = nullptr;
    EXPECT_EQ(BLIBCFileReadLines(Path("f").c_str(), &none), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
}

// Failure lines reach the system log with their own file and line; the
// sandbox captures /dev/log.
SANDBOX_TEST(FileHelperLogs, FailuresLogTheirText, kNoSetup, [](const RunResult &r, Root &) {
    EXPECT_TRUE(r.HasLog("file exist: /tmp/missing/marker, errno=No such file or directory")) << r.Describe();
    EXPECT_TRUE(r.HasLog("Bad parameters")) << r.Describe();
    EXPECT_TRUE(r.HasLog("Invaild Argument (((void *)0) != szFile)=[0]")) << r.Describe();
    EXPECT_TRUE(r.HasLog("Invaild Argument (0 < cbValue)=[0]")) << r.Describe();
    EXPECT_TRUE(r.HasLog("Parameter error")) << r.Describe();
    EXPECT_TRUE(r.HasLogContaining("BLIBCFileGetKeyValue(key) failed [0x0900 file_get_key_value.cpp:")) << r.Describe();
    bool touchNamed = false;
    for (const auto &rec : r.logs) touchNamed |= rec.message.rfind("file_touch.cpp:", 0) == 0;
    EXPECT_TRUE(touchNamed) << r.Describe();
}) {
    EXPECT_EQ(BLIBCFileTouch("/tmp/missing/marker"), -1);
    EXPECT_EQ(BLIBCFileTouch(nullptr), -1);
    char value[4];
    EXPECT_EQ(BLIBCFileGetSectionValue(nullptr, "s", "k", value, 4), -1);
    EXPECT_EQ(BLIBCFileGetSectionValue("/etc/absent", "s", "k", value, 0), -1);
    EXPECT_EQ(BLIBCFileCheckKeyValue("/etc/absent", "key", "v", 0), 0);
    SzList *pList = BLIBCSzListAlloc(0);
    EXPECT_EQ(BLIBCSzListDump2Str(pList, ",", value, 0), -1);
    BLIBCSzListFree(pList);
}
