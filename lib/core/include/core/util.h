// Small owners and careful file helpers shared by every library and the
// driver.  The public functions of the libraries stay C-style; these carry
// the care inside them.
#pragma once

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace bren {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd &&o) noexcept : fd_(o.release()) {}
    UniqueFd &operator=(UniqueFd &&o) noexcept {
        reset(o.release());
        return *this;
    }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

struct FileCloser {
    void operator()(FILE *fp) const {
        if (fp) std::fclose(fp);
    }
};
struct DirCloser {
    void operator()(DIR *dp) const {
        if (dp) ::closedir(dp);
    }
};

// Owner of a pointer that a library releases with its own free function.
template <typename T, typename D>
using Owner = std::unique_ptr<T, D>;
using UniqueFile = Owner<FILE, FileCloser>;
using UniqueDir = Owner<DIR, DirCloser>;

// Opens a file that root may find planted in a world-writable directory:
// a symlink is never followed, a FIFO or device never blocks the open, and
// anything but a regular file is refused (errno EINVAL for those).  flags
// are open(2) flags; O_CREAT creates the file with mode.  -1 with errno.
int OpenRegularNoFollow(const char *path, int flags, mode_t mode = 0644);

// fopen(3) modes "r", "r+", "w", "w+", "a", "a+" on top of
// OpenRegularNoFollow.  nullptr with errno.
FILE *FopenRegularNoFollow(const char *path, const char *mode);

// The stream over a descriptor fresh from OpenRegularNoFollow, truncated
// first when trunc.  On a failure the descriptor is closed: nullptr with
// errno.
FILE *StreamFromFd(int fd, const char *mode, bool trunc);

// Closes a stream that was written to: a failed flush or close (a full
// disk, an I/O error) is a failed write.  true when everything reached the
// file.  The stream is closed either way.
bool FcloseChecked(FILE *fp);

// Writes all of len bytes, retrying short writes and EINTR.
bool WriteAll(int fd, const void *data, size_t len);

// Creates a new, empty regular file at path for a fixed name in a
// world-writable directory: whatever lies there (a file someone planted, a
// symlink) is removed first, and the create is exclusive, so an entry that
// reappears in between is refused rather than followed or reused.  flags
// are open(2) access flags (O_WRONLY or O_RDWR, O_APPEND).  -1 with errno.
int CreateFreshNoFollow(const char *path, int flags, mode_t mode = 0644);

// Replacing a file whole, so that its readers and a crash see the old
// content or the new, never a part: a temporary file beside it takes the
// content, its owner and mode, reaches the disk, is renamed onto the name,
// and then the folder reaches the disk too, so that the rename lasts.
enum class ReplaceStep { Done, Create, Write, Flush, Sync, Owner, Mode, Close, Rename };

// The temporary file: by default "<file>.XXXXXX" made unique by mkstemp(3)
// (mode 0600 until the mode step); szName, a fixed name in the same folder,
// is made afresh by CreateFreshNoFollow with flags and mode.
struct ReplaceTemp {
    const char *szName = nullptr;
    int flags = 0;
    mode_t mode = 0644;
};

// What the file is given before the rename, in this order.
struct ReplaceAttrs {
    bool setOwner = false;
    uid_t uid = 0;
    gid_t gid = 0;
    bool setMode = false;
    mode_t mode = 0;
};

class FileReplacement {
public:
    FileReplacement() = default;
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;
    // A temporary file that was not renamed is closed and removed.
    ~FileReplacement();

    // false with errno.
    bool Create(const char *szPath, const ReplaceTemp &temp = {});
    // The content goes through this stream (or its descriptor, unbuffered).
    FILE *Stream() const { return fp_; }
    const std::string &TempPath() const { return tmp_; }
    // Flush, fsync, fchown, fchmod, close, rename onto the name, then fsync
    // of the folder (its failure no longer undoes anything and is not one).
    // Done, or the step that failed with errno from it; the temporary file
    // is gone either way.
    ReplaceStep Commit(const ReplaceAttrs &attrs = {});

private:
    void Discard();

    std::string target_;
    std::string tmp_;
    FILE *fp_ = nullptr;
    bool exists_ = false;
};

// Create, fill, Commit in one: fill writes the whole content and answers
// false on a failure (ReplaceStep::Write, errno as fill left it).
ReplaceStep FileReplace(const char *szPath, const std::function<bool(FILE *)> &fill, const ReplaceAttrs &attrs = {},
                        const ReplaceTemp &temp = {});

// The text as one word for /bin/sh: in single quotes, each ' written as
// '\''.  A NULL text is the empty word.
std::string ShellQuote(const char *sz);

// Runs fn on scope exit unless dismissed.
template <typename F>
class ScopeExit {
public:
    explicit ScopeExit(F fn) : fn_(std::move(fn)) {}
    ScopeExit(const ScopeExit &) = delete;
    ScopeExit &operator=(const ScopeExit &) = delete;
    ~ScopeExit() {
        if (armed_) fn_();
    }
    void dismiss() { armed_ = false; }

private:
    F fn_;
    bool armed_ = true;
};

}  // namespace bren
