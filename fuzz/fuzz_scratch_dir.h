// A private scratch directory for readers that rewrite a file beside
// itself: made with mkdtemp under the current directory for one input and
// removed with everything in it afterwards, so the fuzzer touches no shared
// folder.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

struct ScratchDir {
    std::string path;

    ScratchDir() {
        char name[] = "fuzz-scratch.XXXXXX";
        if (::mkdtemp(name)) path = name;
    }
    ~ScratchDir() {
        if (path.empty()) return;
        if (DIR *dir = ::opendir(path.c_str())) {
            while (const dirent *entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") ::unlink((path + "/" + name).c_str());
            }
            ::closedir(dir);
        }
        ::rmdir(path.c_str());
    }
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    explicit operator bool() const { return !path.empty(); }
    std::string File(const char *szName) const { return path + "/" + szName; }

    // Writes exactly these bytes into the named file.
    bool Put(const char *szName, const void *data, size_t size) const {
        FILE *fp = std::fopen(File(szName).c_str(), "wb");
        if (!fp) return false;
        const bool written = size == 0 || std::fwrite(data, 1, size, fp) == size;
        return std::fclose(fp) == 0 && written;
    }

    // The number of entries in the directory.
    int Count() const {
        int n = 0;
        if (DIR *dir = ::opendir(path.c_str())) {
            while (const dirent *entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") ++n;
            }
            ::closedir(dir);
        }
        return n;
    }
};
