#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/util.h"

namespace bren {

namespace {

std::string FolderOf(const std::string &path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

FileReplacement::~FileReplacement() { Discard(); }

void FileReplacement::Discard() {
    const int saved = errno;
    if (fp_) std::fclose(fp_);
    fp_ = nullptr;
    if (exists_) ::unlink(tmp_.c_str());
    exists_ = false;
    errno = saved;
}

bool FileReplacement::Create(const char *szPath, const ReplaceTemp &temp) {
    Discard();
    target_ = szPath;
    int fd;
    if (temp.szName) {
        tmp_ = temp.szName;
        fd = CreateFreshNoFollow(tmp_.c_str(), O_WRONLY | temp.flags, temp.mode);
    } else {
        tmp_ = target_ + ".XXXXXX";
        fd = ::mkstemp(tmp_.data());
    }
    if (fd < 0) return false;
    exists_ = true;
    fp_ = ::fdopen(fd, "w");
    if (!fp_) {
        const int saved = errno;
        ::close(fd);
        Discard();
        errno = saved;
        return false;
    }
    return true;
}

ReplaceStep FileReplacement::Commit(const ReplaceAttrs &attrs) {
    const auto fail = [this](ReplaceStep step) {
        Discard();
        return step;
    };
    if (!fp_) {
        errno = EBADF;
        return fail(ReplaceStep::Create);
    }
    const int fd = fileno(fp_);
    // A write that failed earlier and went unchecked still fails here.
    if (std::fflush(fp_) != 0 || std::ferror(fp_)) return fail(ReplaceStep::Flush);
    if (::fsync(fd) != 0) return fail(ReplaceStep::Sync);
    if (attrs.setOwner && ::fchown(fd, attrs.uid, attrs.gid) != 0) return fail(ReplaceStep::Owner);
    if (attrs.setMode && ::fchmod(fd, attrs.mode & 07777) != 0) return fail(ReplaceStep::Mode);
    FILE *fp = fp_;
    fp_ = nullptr;
    if (std::fclose(fp) != 0) return fail(ReplaceStep::Close);
    if (std::rename(tmp_.c_str(), target_.c_str()) != 0) return fail(ReplaceStep::Rename);
    exists_ = false;
    // The rename is only lasting once the folder that holds it is synced.
    UniqueFd dir(::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) ::fsync(dir.get());
    return ReplaceStep::Done;
}

ReplaceStep FileReplace(const char *szPath, const std::function<bool(FILE *)> &fill, const ReplaceAttrs &attrs,
                        const ReplaceTemp &temp) {
    FileReplacement out;
    if (!out.Create(szPath, temp)) return ReplaceStep::Create;
    // The temporary file goes with out, errno stays as fill left it.
    if (!fill(out.Stream())) return ReplaceStep::Write;
    return out.Commit(attrs);
}

}  // namespace bren
