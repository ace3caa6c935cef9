/*
 * Matches a line against a pattern as a prefix, a suffix or a substring, after upper-casing both
 * if asked. Comment lines match nothing, and the prefix flag wins when both position flags are
 * set.
 */
#include <new>
#include <string>

#include "core/error.h"
#include "core/file.h"
#include "core/unicode.h"
#include "file/file_internal.h"

namespace {

bool Upper(std::string &text) {
    // Upper-casing can lengthen UTF-8 text, so 10 bytes get a buffer of 31. A result that still
    // does not fit is taken as the length needed for one more try.
    std::string out(text.size() * 3 + 1, '\0');
    int cb = BLIBCUnicodeUTF8StrUpper(text.c_str(), out.data(), static_cast<int>(out.size()));
    if (cb < 0) return false;
    if (static_cast<size_t>(cb) >= out.size()) {
        out.assign(static_cast<size_t>(cb) + 1, '\0');
        cb = BLIBCUnicodeUTF8StrUpper(text.c_str(), out.data(), static_cast<int>(out.size()));
        if (cb < 0 || static_cast<size_t>(cb) >= out.size()) return false;
    }
    out.resize(static_cast<size_t>(cb));
    text = std::move(out);
    return true;
}

}  // namespace

int BLIBCFileLineMatch(const char *szLine, const char *szPattern, int flags) {
    if (flags < 0 || !szLine || !szPattern) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    if (bren::file::IsCommentLine(szLine)) return 0;
    try {
        std::string line(szLine);
        std::string pattern(szPattern);
        if ((flags & BLIBC_FILE_MATCH_UPPER) && (!Upper(line) || !Upper(pattern))) return 0;
        if (flags & BLIBC_FILE_MATCH_PREFIX) return line.starts_with(pattern) ? 1 : 0;
        if (flags & BLIBC_FILE_MATCH_SUFFIX) {
            // The line feed goes first, so "a=b\n" ends with "b".
            const size_t lf = line.rfind('\n');
            if (lf != std::string::npos) line.resize(lf);
            return line.ends_with(pattern) ? 1 : 0;
        }
        return line.find(pattern) != std::string::npos ? 1 : 0;
    } catch (const std::bad_alloc &) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return 0;
    }
}
