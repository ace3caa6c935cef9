// Test side of bren_proc_report: where it is, and its report read back.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../support/test_util.h"
#include "sandbox.h"

namespace bren::test {

// Inside a sandbox root the build tree is seen at another path.
inline const std::string kProcReport = bren::sandbox::TreePath(BREN_TEST_BINARY_DIR "/programs/bren_proc_report");

class ProcReport {
public:
    static ProcReport Parse(const std::string &text) {
        ProcReport r;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            size_t eq = line.find('=');
            if (eq != std::string::npos) r.values_.emplace(line.substr(0, eq), line.substr(eq + 1));
        }
        r.valid_ = !r.values_.empty();
        return r;
    }
    static ProcReport Load(const std::string &path) {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return Parse(ss.str());
    }

    bool valid() const { return valid_; }
    std::string Get(const std::string &key) const {
        auto it = values_.find(key);
        return it == values_.end() ? std::string() : it->second;
    }
    std::vector<std::string> All(const std::string &key) const {
        std::vector<std::string> out;
        auto [b, e] = values_.equal_range(key);
        for (auto it = b; it != e; ++it) out.push_back(it->second);
        return out;
    }
    // What descriptor fd points at, or "" when it is not open.
    std::string Fd(int fd) const {
        std::string prefix = std::to_string(fd) + " ";
        for (const std::string &v : All("fd")) {
            if (v.rfind(prefix, 0) == 0) return v.substr(prefix.size());
        }
        return "";
    }
    bool HasFdTarget(const std::string &target) const {
        for (const std::string &v : All("fd")) {
            if (v.substr(v.find(' ') + 1) == target) return true;
        }
        return false;
    }

private:
    std::multimap<std::string, std::string> values_;
    bool valid_ = false;
};

// A fresh directory under the test build tree, removed afterwards.  With
// `everyone`, one that other users' processes reach too (see
// OpenToEveryoneDir), for programs run as their owner and the files they use.
class ScratchDir {
public:
    explicit ScratchDir(const std::string &name, bool everyone = false)
        : path_(Base(everyone) + "/scratch/" + name + "." + std::to_string(getpid())) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

private:
    static std::string Base(bool everyone) {
        std::string open = everyone ? OpenToEveryoneDir() : "";
        return open.empty() ? std::string(BREN_TEST_BINARY_DIR) : open;
    }
    std::string path_;
};

}  // namespace bren::test
