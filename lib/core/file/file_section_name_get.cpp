/*
 * Copies the name out of a section header, or returns 0 if it does not fit whole.
 */
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/file.h"

int BLIBCFileSectionNameGet(const char *szLine, int cbLine, char *szBuf, int cbBuf) {
    if (!szBuf || cbBuf <= 0 || !BLIBCFileIsSectionLine(szLine, cbLine)) return 0;
    int last = static_cast<int>(strnlen(szLine, static_cast<size_t>(cbLine))) - 1;
    while (std::isspace(static_cast<unsigned char>(szLine[last]))) --last;
    // For "[abc]" last is 4 and the name 3 bytes, so cbBuf must be at least 4.
    const int cbName = last - 1;
    if (cbName >= cbBuf) return 0;
    std::snprintf(szBuf, static_cast<size_t>(cbBuf), "%.*s", cbName, szLine + 1);
    return 1;
}
