#include <cctype>
#include <cstring>

#include "core/error.h"
#include "core/str.h"
#include "str/str_internal.h"

char *BLIBCStrCaseLower(char *szText, int /*reserved*/, char *szDest, int cbDest) {
    if (!szText || (szDest && bren::str::DestInsideText(szText, szDest))) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return nullptr;
    }
    const size_t len = std::strlen(szText);
    char *out = szText;
    if (szDest && szDest != szText) {
        if (cbDest < 0 || len + 1 > static_cast<size_t>(cbDest)) {
            BLIBC_SET_ERR(BLIBC_ERR_BUFFER_SMALL);
            return nullptr;
        }
        out = szDest;
    }
    for (size_t i = 0; i < len; ++i) out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(szText[i])));
    out[len] = '\0';
    return out;
}
