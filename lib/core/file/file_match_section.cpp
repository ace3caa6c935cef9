/*
 * Tests whether a line is the header of one named section, allowing white space after the "]".
 */
#include <cctype>
#include <cstring>

#include "core/error.h"
#include "core/file.h"

int BLIBCFileMatchSection(const char *szLine, int cbLine, const char *szSection) {
    if (!szLine || !szSection) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    const size_t len = cbLine > 0 ? strnlen(szLine, static_cast<size_t>(cbLine)) : 0;
    const size_t cbName = std::strlen(szSection);
    // The length test comes first and keeps the later reads inside the line: "abc" needs at least
    // 5 bytes.
    if (len < cbName + 2 || szLine[0] != '[' || std::memcmp(szLine + 1, szSection, cbName) != 0 ||
        szLine[cbName + 1] != ']') {
        return 0;
    }
    for (size_t i = cbName + 2; i < len; ++i) {
        if (!std::isspace(static_cast<unsigned char>(szLine[i]))) return 0;
    }
    return 1;
}
