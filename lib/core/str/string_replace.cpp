#include <cstdint>
#include <cstring>

#include "core/error.h"
#include "core/str.h"
#include "str/str_internal.h"

int BLIBCStrReplace(char *szText, const char *szOld, const char *szNew, char *szDest, int cbSize) {
    if (!szText || !szOld || !szNew || (szDest && bren::str::DestInsideText(szText, szDest))) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    const size_t cbText = std::strlen(szText);
    const size_t cbOld = std::strlen(szOld);
    const size_t cbNew = std::strlen(szNew);
    // Signed: an old text longer than the whole text must not wrap into a
    // huge size (it simply does not occur).
    const int64_t need = static_cast<int64_t>(cbText) + 1 + static_cast<int64_t>(cbNew) - static_cast<int64_t>(cbOld);
    if (cbSize < need) {
        BLIBC_SET_ERR(BLIBC_ERR_BUFFER_SMALL);
        return -1;
    }
    char *hit = std::strstr(szText, szOld);
    if (!hit) return 0;
    const size_t cbBefore = static_cast<size_t>(hit - szText);
    const char *rest = hit + cbOld;
    const size_t cbRest = std::strlen(rest) + 1;
    if (szDest && szDest != szText) {
        std::memmove(szDest, szText, cbBefore);
        std::memcpy(szDest + cbBefore, szNew, cbNew);
        std::memmove(szDest + cbBefore + cbNew, rest, cbRest);
    } else {
        std::memmove(hit + cbNew, rest, cbRest);
        std::memcpy(hit, szNew, cbNew);
    }
    return 1;
}
