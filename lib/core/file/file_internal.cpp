#include "file/file_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "core/str.h"
#include "core/util.h"

namespace bren::file {

bool IsCommentLine(const char *szLine) { return szLine[0] == ';' || szLine[0] == '#'; }

LineReader::~LineReader() { std::free(buf_); }

bool LineReader::Next() {
    errno = 0;
    ssize_t n = ::getline(&buf_, &cap_, fp_);
    if (n < 0) {
        failed_ = !std::feof(fp_) || std::ferror(fp_);
        len_ = 0;
        return false;
    }
    len_ = static_cast<size_t>(n);
    return true;
}

std::string TrimmedKey(const char *szField) {
    std::string key(szField);
    key.resize(static_cast<size_t>(BLIBCStrTrimSpace(key.data(), nullptr)));
    return key;
}

namespace {

bool IsTrimBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// TrimmedKey(szField) == szKey without building the trimmed copy: every
// line of a file is tested, and the copy cost more than the scan.  The
// same blanks and the same one pair of quotes as BLIBCStrTrimSpace.
bool TrimmedKeyEquals(const char *szField, const char *szKey) {
    const char *begin = szField;
    while (IsTrimBlank(*begin)) ++begin;
    const char *end = begin + std::strlen(begin);
    while (end > begin && IsTrimBlank(end[-1])) --end;
    if (end - begin > 1 && begin[0] == '"' && end[-1] == '"') {
        ++begin;
        --end;
    }
    const size_t len = static_cast<size_t>(end - begin);
    return std::strncmp(begin, szKey, len) == 0 && szKey[len] == '\0';
}

}  // namespace

bool MatchKey(char *szLine, const char *szKey, char **ppKeyField, char **ppValue) {
    if (IsCommentLine(szLine)) return false;
    char *cursor = szLine;
    char *field = BLIBCStrSepNonEmpty(&cursor, "=");
    if (!field || !cursor) return false;
    if (!TrimmedKeyEquals(field, szKey)) return false;
    *ppKeyField = field;
    *ppValue = cursor;
    return true;
}

int StorePair(const char *szLine, SzList **ppWork, SzHash **ppHash) {
    BLIBCSzListClear(*ppWork);
    if (BLIBCStrSepPair(szLine, ppWork) != 0) return 0;
    return BLIBCSzHashSetValue(ppHash, BLIBCSzListGet(*ppWork, 0), BLIBCSzListGet(*ppWork, 1)) < 0 ? -1 : 1;
}

bool FormatIsSafe(const char *szFormat) {
    int conversions = 0;
    for (const char *p = szFormat; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        if (*p != 's') return false;
        ++conversions;
    }
    return conversions == 2;
}

namespace {

// Anyone may plant a symlink or a FIFO under a name in a world-writable
// directory such as /tmp; files there are opened without following the
// name's symlink or blocking, and must be regular files.
bool InSharedDir(const char *szPath) {
    std::string dir(szPath);
    const size_t slash = dir.rfind('/');
    if (slash == std::string::npos) {
        dir.assign(1, '.');
    } else {
        dir.resize(slash == 0 ? 1 : slash);
    }
    struct stat st;
    return ::stat(dir.c_str(), &st) == 0 && (st.st_mode & S_IWOTH);
}

}  // namespace

FILE *OpenForRewrite(const char *szPath) {
    if (!InSharedDir(szPath)) return std::fopen(szPath, "r");
    return bren::FopenRegularNoFollow(szPath, "r");
}

int OldFileStat(FILE *fp, struct stat *pSt) {
    if (::fstat(fileno(fp), pSt) != 0) return BLIBC_ERR_STAT;
    return S_ISDIR(pSt->st_mode) ? BLIBC_ERR_OPEN : 0;
}

FILE *OpenForWrite(const char *szPath, bool exclusive) {
    if (!InSharedDir(szPath)) return std::fopen(szPath, "w");
    // Truncation waits until the name is known to be a regular file.
    int fd = bren::OpenRegularNoFollow(szPath, O_WRONLY | O_CREAT | (exclusive ? O_EXCL : 0), 0666);
    if (fd < 0) return nullptr;
    return bren::StreamFromFd(fd, "w", true);
}

int Replacement::Create(const char *szFile) {
    // The name is built as in a buffer of 4096 bytes.
    if (std::strlen(szFile) + sizeof ".XXXXXX" > 4096) return BLIBC_ERR_OPEN;
    return out_.Create(szFile) ? 0 : BLIBC_ERR_OPEN;
}

bool Replacement::Write(const char *data, size_t len) {
    if (len == 0) return true;
    if (std::fwrite(data, 1, len, out_.Stream()) != len) return false;
    atLineStart_ = data[len - 1] == '\n';
    return true;
}

bool Replacement::Print(const char *szFormat, const char *szKey, const char *szValue) {
    const int n = std::snprintf(nullptr, 0, szFormat, szKey, szValue);
    if (n < 0) return false;
    std::string line(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(line.data(), line.size(), szFormat, szKey, szValue);
    return Write(line.data(), static_cast<size_t>(n));
}

int Replacement::Commit(uid_t uid, gid_t gid, mode_t mode) {
    const bren::ReplaceStep step =
        out_.Commit({.setOwner = true, .uid = uid, .gid = gid, .setMode = true, .mode = mode});
    if (step == bren::ReplaceStep::Done) return 0;
    return step == bren::ReplaceStep::Rename ? BLIBC_ERR_RENAME : BLIBC_ERR_WRITE;
}

}  // namespace bren::file
