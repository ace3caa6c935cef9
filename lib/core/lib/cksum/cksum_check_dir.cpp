#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/cksum.h"
#include "core/error.h"
#include "core/log.h"
#include "core/proc.h"
#include "core/util.h"
#include "lib/cksum/cksum_internal.h"

namespace bren::cksum {

namespace {

// Paths of the list and of its entries are kept to this many characters.
constexpr size_t kPathMax = 255;

bool ParseEntry(const char *line, Entry *e) {
    const char *p = line;
    return NextField(&p, 15, &e->cksum) && NextField(&p, 15, &e->size) && NextField(&p, 255, &e->name) &&
           NextField(&p, 15, &e->position) && NextField(&p, 15, &e->value);
}

// strtoll of a whole field: false for anything but an optionally signed
// decimal number.
bool ToNumber(const std::string &text, int64_t *n) {
    if (text.empty()) return false;
    char *end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    *n = v;
    return true;
}

bool Add(int64_t *sum, int64_t n) { return !__builtin_add_overflow(*sum, n, sum); }

// The resolved entry must lie below the resolved directory: "/dir2/x" is
// not inside "/dir".
int CheckInside(const char *szDir, const std::string &path) {
    char dir[PATH_MAX], entry[PATH_MAX];
    if (!::realpath(szDir, dir) || !::realpath(path.c_str(), entry)) {
        const char *szErrFile = BLIBCErrGetFile();
        BLOG_ERR("Failed to get realpath" BLIBC_ERR_FMT, BLIBCErrGet(), szErrFile ? szErrFile : "",
                 BLIBCErrGetLine());
        return BLIBC_ERR_CKSUM_MISMATCH;
    }
    std::string prefix = dir;
    if (prefix != "/") prefix += '/';
    size_t len = std::strlen(entry);
    if (len <= prefix.size() || prefix.compare(0, prefix.size(), entry, prefix.size()) != 0) {
        BLOG_ERR("Realpath is not compatible with input path");
        return BLIBC_ERR_CKSUM_MISMATCH;
    }
    return 0;
}

// Copies the tool's output for the entry into tmp.
int WriteToolOutput(const std::string &path, FILE *tmp) {
    FILE *pipe = BLIBCPopen("/usr/bin/cksum", "r", "-o", "3", path.c_str(), static_cast<const char *>(nullptr));
    if (!pipe) return BLIBC_ERR_SYSCALL;
    int code = 0;
    char buf[kLineSize];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) {
        if (std::fwrite(buf, 1, n, tmp) != n) {
            code = BLIBC_ERR_WRITE;
            break;
        }
    }
    if (code == 0 && std::ferror(pipe)) code = BLIBC_ERR_SYSCALL;
    if (BLIBCPclose(pipe) != 0 && code == 0) code = BLIBC_ERR_SYSCALL;
    return code;
}

// Writes the temporary file that describes the entry.
int WriteTmp(const std::string &path, const struct stat &st) {
    int fd = bren::CreateFreshNoFollow(kTmpPath, O_WRONLY);
    if (fd < 0) return BLIBC_ERR_SYSCALL;
    FILE *tmp = ::fdopen(fd, "w");
    if (!tmp) {
        ::close(fd);
        return BLIBC_ERR_SYSCALL;
    }
    int code = 0;
    bool fixed = true;
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        if (std::fputs("0 0\n", tmp) < 0) code = BLIBC_ERR_SYSCALL;
    } else if (S_ISLNK(st.st_mode)) {
        if (std::fprintf(tmp, "0 %ld\n", static_cast<long>(st.st_size)) < 0) code = BLIBC_ERR_SYSCALL;
    } else {
        fixed = false;
        code = WriteToolOutput(path, tmp);
    }
    if (!bren::FcloseChecked(tmp) && code == 0) code = fixed ? BLIBC_ERR_SYSCALL : BLIBC_ERR_WRITE;
    return code;
}

int CheckEntry(const char *szDir, const Entry &e, Sums *sums) {
    std::string path = std::string(szDir) + "/" + e.name;
    // A cut path would name another file.
    if (path.size() > kPathMax) return BLIBC_ERR_CKSUM_MISMATCH;
    if (int code = CheckInside(szDir, path)) return code;

    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return BLIBC_ERR_STAT;
    if (int code = WriteTmp(path, st)) return code;

    int64_t position, value, size;
    // The writer records size + offset, never below 0: a negative position
    // would ask the sampler for a random offset.
    if (!ToNumber(e.position, &position) || position < 0) return BLIBC_ERR_CKSUM_MISMATCH;
    if (!Add(&sums->positions, position)) return BLIBC_ERR_CKSUM_MISMATCH;
    int64_t offset = position, sample, sampledSize;
    if (int code = BLIBCFileStatSize(path.c_str(), &offset, &sample, &sampledSize)) return code;

    if (!ToNumber(e.value, &value) || value != sample || !ToNumber(e.size, &size) || size != sampledSize)
        return BLIBC_ERR_CKSUM_MISMATCH;
    if (!Add(&sums->values, sample)) return BLIBC_ERR_CKSUM_MISMATCH;
    if (int code = BLIBCCksumTmpMatch(e.cksum.c_str(), e.size.c_str())) return code;
    if (!Add(&sums->sizes, sampledSize)) return BLIBC_ERR_CKSUM_MISMATCH;
    return 0;
}

// "#", optional blanks, "Brencksum" and the three sums.
int CheckTrailer(const char *line, const Sums &sums, int verified) {
    const char *p = line + 1;
    std::string tag, text[3];
    if (!NextField(&p, 15, &tag) || tag != "Brencksum") return BLIBC_ERR_CKSUM_MISMATCH;
    const int64_t expected[3] = {sums.sizes, sums.positions, sums.values};
    for (int i = 0; i < 3; ++i) {
        int64_t n;
        if (!NextField(&p, 31, &text[i]) || !ToNumber(text[i], &n) || n != expected[i])
            return BLIBC_ERR_CKSUM_MISMATCH;
    }
    return verified > 0 ? 0 : BLIBC_ERR_CKSUM_MISMATCH;
}

}  // namespace

int CheckListStream(FILE *fp, const char *szDir, int fTrailerRequired) {
    return ReadListStream(fp, fTrailerRequired,
                          [szDir](const Entry &e, Sums *sums) { return CheckEntry(szDir, e, sums); });
}

int ReadListStream(FILE *fp, int fTrailerRequired, const EntryCheck &check) {
    Sums sums;
    int verified = 0;
    char line[kLineSize];
    for (;;) {
        if (!std::fgets(line, sizeof line, fp)) {
            // A list that could not be read to its end matches nothing.
            if (std::ferror(fp) || fTrailerRequired) return BLIBC_ERR_CKSUM_MISMATCH;
            return verified > 0 ? 0 : BLIBC_ERR_CKSUM_MISMATCH;
        }
        if (line[0] == '\n' || line[0] == '\0') return BLIBC_ERR_CKSUM_MISMATCH;
        if (line[0] == '#') return CheckTrailer(line, sums, verified);
        Entry e;
        if (!ParseEntry(line, &e)) return BLIBC_ERR_CKSUM_MISMATCH;
        if (int code = check(e, &sums)) return code;
        // The last line had no newline: fgets already met the end.
        if (std::ferror(fp) || std::feof(fp)) {
            return std::ferror(fp) || fTrailerRequired ? BLIBC_ERR_CKSUM_MISMATCH : 0;
        }
        ++verified;
    }
}

}  // namespace bren::cksum

int BLIBCCksumCheckDir(const char *szDir, int fTrailerRequired) {
    if (!szDir) return BLIBC_ERR_OPEN;
    try {
        std::string list = std::string(szDir) + "/" + kCksumListName;
        if (list.size() > 255) return BLIBC_ERR_OPEN;
        bren::UniqueFile fp(std::fopen(list.c_str(), "re"));
        if (!fp) return BLIBC_ERR_OPEN;
        return bren::cksum::CheckListStream(fp.get(), szDir, fTrailerRequired);
    } catch (const std::bad_alloc &) {
        return BLIBC_ERR_NO_MEMORY;
    }
}
