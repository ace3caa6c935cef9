// Small file helpers the unit and system tests share.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/list.h"

namespace bren::test {

// A folder for what processes of other users must reach (programs they run,
// files they read or write), whatever the modes of the folders above the
// build tree: this process moves into a mount namespace of its own and mounts
// a tmpfs of its own over /tmp, or over another top folder when the checkout
// lives in /tmp, so the host's folder is neither seen nor written.  Empty when
// no private mount namespace can be had (call it before any thread starts).
inline std::string OpenToEveryoneDir() {
    static const std::string dir = [] {
        auto holds = [](const std::string &top, const std::string &path) { return path.rfind(top + "/", 0) == 0; };
        std::string chosen;
        for (const char *top : {"/tmp", "/mnt", "/srv", "/opt", "/media"}) {
            struct stat st;
            if (::stat(top, &st) != 0 || !S_ISDIR(st.st_mode)) continue;
            if (holds(top, BREN_TEST_BINARY_DIR) || holds(top, BREN_TEST_SOURCE_DIR)) continue;
            chosen = top;
            break;
        }
        if (chosen.empty() || ::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("bren-test", chosen.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0)
            return std::string();
        return chosen;
    }();
    return dir;
}

// The file's bytes as they are; empty when it cannot be read.
inline std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the file with text, creating the directories above it first.
inline void WriteFile(const std::string &path, const std::string &text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::trunc) << text;
}

// The name itself exists, whatever a symlink under it points to.
inline bool Exists(const std::string &path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The reading end of a FIFO, opened without waiting for a writer; Take()
// returns what was written since the last call.
class FifoReader {
public:
    explicit FifoReader(const char *szPath) : fd_(::open(szPath, O_RDONLY | O_NONBLOCK)) { EXPECT_GE(fd_, 0); }
    ~FifoReader() { ::close(fd_); }
    FifoReader(const FifoReader &) = delete;
    FifoReader &operator=(const FifoReader &) = delete;
    std::string Take() {
        std::string out;
        char buf[64];
        ssize_t n;
        while ((n = ::read(fd_, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
        return out;
    }

private:
    int fd_;
};

// A string list of cb bytes, freed with the owner.
struct ListOwner {
    explicit ListOwner(int cb = 512) : p(BLIBCSzListAlloc(cb)) {}
    ~ListOwner() { BLIBCSzListFree(p); }
    ListOwner(const ListOwner &) = delete;
    ListOwner &operator=(const ListOwner &) = delete;
    SzList *p;
};

// The list's items, in order.
inline std::vector<std::string> Items(const SzList *pList) {
    std::vector<std::string> out;
    for (int i = 0; i < pList->nItem; ++i) out.emplace_back(BLIBCSzListGet(pList, i));
    return out;
}

}  // namespace bren::test
