#include <unicode/ustring.h>

#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "core/unicode.h"
#include "unicode/unicode_internal.h"

int BLIBCUnicodeUTF8StrUpper(const char *szText, char *szDest, int cbDest) {
    if (!szText || cbDest < 0 || (cbDest > 0 && !szDest)) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    if (*szText == '\0') {
        if (cbDest > 0) szDest[0] = '\0';
        return 0;
    }
    bren::unicode::UBuffer upper;
    int err = 0;
    const int32_t cchUpper = bren::unicode::Utf8ToUpperUtf16(szText, upper, &err);
    if (cchUpper < 0) {
        if (err) BLIBC_SET_ERR(err);
        return -1;
    }
    const int64_t cbUtf8 = 6 * int64_t{cchUpper} + 1;
    if (cbUtf8 > INT32_MAX) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return -1;
    }
    char *utf8 = static_cast<char *>(std::malloc(static_cast<size_t>(cbUtf8)));
    if (!utf8) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return -1;
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t cb = 0;
    u_strToUTF8(utf8, static_cast<int32_t>(cbUtf8), &cb, upper.p, cchUpper, &status);
    if (U_FAILURE(status)) {
        std::free(utf8);
        BLIBC_SET_ERR(BLIBC_ERR_UNICODE);
        return -1;
    }
    if (cbDest > 0) {
        // A result that does not fit leaves "" and a length not below cbDest.
        if (cb < cbDest) {
            std::memcpy(szDest, utf8, static_cast<size_t>(cb) + 1);
        } else {
            szDest[0] = '\0';
        }
    }
    std::free(utf8);
    return cb;
}
