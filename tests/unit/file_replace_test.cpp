#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/util.h"

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

std::string Read(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Strings Names(const fs::path &dir) {
    Strings out;
    for (const auto &e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

bool Put(FILE *fp, const char *sz) { return std::fputs(sz, fp) >= 0; }

// Lets one write pass the file size limit: the write fails with EFBIG as
// on a full disk, and the process is not killed for it.
class SizeLimit {
public:
    explicit SizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = old_;
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~SizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

}  // namespace

TEST(FileReplace, ReplacesWholeOrLeavesTheOldFileAndNoTemporary) {
    struct Case {
        const char *name;
        // Prepares the folder; "conf" holds "old\n" before it runs.
        std::function<void(const fs::path &)> setup;
        std::function<bool(FILE *)> fill;
        bren::ReplaceAttrs attrs;
        const char *fixedTemp;  // below the folder
        bren::ReplaceStep step;
        int err;
        std::string content;  // of "conf" afterwards
        Strings names;        // the folder afterwards
        mode_t mode;          // of "conf" afterwards, with its type
        uid_t uid;
        gid_t gid;
    };
    const auto none = [](const fs::path &) {};
    const Case cases[] = {
        {"lines through the stream, owner and mode set", none,
         [](FILE *fp) { return Put(fp, "a=1\n") && Put(fp, "b=2\n"); },
         {.setOwner = true, .uid = 1000, .gid = 100, .setMode = true, .mode = 0640}, nullptr,
         bren::ReplaceStep::Done, 0, "a=1\nb=2\n", {"conf"}, 0100640, 1000, 100},
        {"without a mode the temporary file's own stays", none, [](FILE *fp) { return Put(fp, "new\n"); }, {},
         nullptr, bren::ReplaceStep::Done, 0, "new\n", {"conf"}, 0100600, 0, 0},
        {"through the descriptor, to a fixed name planted as a link",
         [](const fs::path &dir) {
             std::ofstream(dir / "victim") << "keep\n";
             fs::create_symlink("victim", dir / "conf.tmp");
         },
         [](FILE *fp) { return bren::WriteAll(fileno(fp), "rec", 3); }, {}, "conf.tmp", bren::ReplaceStep::Done, 0,
         "rec", {"conf", "victim"}, 0100644, 0, 0},
        {"the writer fails", none,
         [](FILE *fp) {
             Put(fp, "half");
             errno = EIO;
             return false;
         },
         {}, nullptr, bren::ReplaceStep::Write, EIO, "old\n", {"conf"}, 0100644, 0, 0},
        {"a full disk the writer did not check is found at the flush", none,
         [](FILE *fp) {
             SizeLimit limit(4096);
             const std::string big(64 * 1024, 'x');
             std::fwrite(big.data(), 1, big.size(), fp);
             std::fflush(fp);
             return true;
         },
         {}, nullptr, bren::ReplaceStep::Flush, EFBIG, "old\n", {"conf"}, 0100644, 0, 0},
        {"the name is a folder that is not empty",
         [](const fs::path &dir) {
             fs::remove(dir / "conf");
             fs::create_directory(dir / "conf");
             std::ofstream(dir / "conf" / "inner") << "in\n";
         },
         [](FILE *fp) { return Put(fp, "new\n"); }, {}, nullptr, bren::ReplaceStep::Rename, EISDIR, "", {"conf"},
         040755, 0, 0},
        {"the folder of the fixed name is missing", none, [](FILE *fp) { return Put(fp, "new\n"); }, {},
         "missing/conf.tmp", bren::ReplaceStep::Create, ENOENT, "old\n", {"conf"}, 0100644, 0, 0},
    };
    const fs::path base = fs::path(BREN_TEST_BINARY_DIR) / "file_replace.d";
    ::umask(022);
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = base / std::to_string(i++);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path conf = dir / "conf";
        std::ofstream(conf) << "old\n";
        c.setup(dir);
        const std::string temp = c.fixedTemp ? (dir / c.fixedTemp).string() : "";
        errno = 0;
        const bren::ReplaceStep step =
            bren::FileReplace(conf.c_str(), c.fill, c.attrs, {.szName = c.fixedTemp ? temp.c_str() : nullptr});
        const int err = errno;
        EXPECT_EQ(step, c.step);
        if (c.step != bren::ReplaceStep::Done) {
            EXPECT_EQ(err, c.err) << std::strerror(err);
        }
        if (fs::is_regular_file(conf)) {
            EXPECT_EQ(Read(conf), c.content);
        }
        EXPECT_EQ(Names(dir), c.names);
        struct stat st;
        ASSERT_EQ(::lstat(conf.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode, c.mode) << std::oct << st.st_mode;
        EXPECT_EQ(st.st_uid, c.uid);
        EXPECT_EQ(st.st_gid, c.gid);
        if (fs::exists(dir / "victim")) {
            EXPECT_EQ(Read(dir / "victim"), "keep\n");
        }
    }
}
