#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/error.h"
#include "core/util.h"
#include "ha/ha.h"
#include "ha/status.h"

namespace {

// Reads whole lines, so that a first line longer than the caller's buffer
// is still taken out as one line and never split into two.
class Lines {
public:
    explicit Lines(FILE *fp) : fp_(fp) {}
    ~Lines() { std::free(buf_); }
    ssize_t Next() { return ::getline(&buf_, &cap_, fp_); }
    const char *Line() const { return buf_; }
    bool Failed() const { return std::ferror(fp_) != 0; }

private:
    FILE *fp_;
    char *buf_ = nullptr;
    size_t cap_ = 0;
};

}  // namespace

int HAFilePopLine(const char *szFile, char *szOut, size_t cbOut) {
    if (!szFile || !szOut || cbOut == 0) {
        HA_LOG(ERROR, "ha", "%s", std::strerror(EINVAL));
        return -1;
    }
    bren::UniqueFile in(std::fopen(szFile, "r"));
    if (!in) return -1;
    try {
        struct stat st;
        if (::fstat(fileno(in.get()), &st) != 0) {
            BLIBC_SET_ERR(BLIBC_ERR_STAT);
            return -1;
        }
        bren::FileReplacement out;
        if (!out.Create(szFile)) {
            BLIBC_SET_ERR(BLIBC_ERR_OPEN);
            return -1;
        }
        Lines lines(in.get());
        ssize_t n = lines.Next();
        if (n >= 0) {
            std::snprintf(szOut, cbOut, "%s", lines.Line());
            while ((n = lines.Next()) >= 0) {
                if (std::fwrite(lines.Line(), 1, static_cast<size_t>(n), out.Stream()) != static_cast<size_t>(n)) {
                    BLIBC_SET_ERR(BLIBC_ERR_WRITE);
                    return -1;
                }
            }
        }
        // A read that failed half way would drop the lines after it.
        if (lines.Failed()) {
            BLIBC_SET_ERR(BLIBC_ERR_WRITE);
            return -1;
        }
        // The replacement keeps the mode of the file it replaces, so that its
        // readers still may read it.
        const bren::ReplaceStep step = out.Commit({.setMode = true, .mode = st.st_mode});
        if (step == bren::ReplaceStep::Rename) {
            BLIBC_SET_ERR(BLIBC_ERR_RENAME);
            return -1;
        }
        if (step != bren::ReplaceStep::Done) {
            BLIBC_SET_ERR(BLIBC_ERR_WRITE);
            return -1;
        }
        return 0;
    } catch (const std::bad_alloc &) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return -1;
    }
}
