#include <unicode/ustring.h>

#include <climits>
#include <cstdlib>

#include "core/error.h"
#include "core/unicode.h"

// ICU leaves the result unterminated when it exactly fills the buffer
// (U_STRING_NOT_TERMINATED_WARNING); callers read it as a zero-terminated
// string, so that case grows the buffer like a too-small one.
int BLIBCUnicodeUTF16StrUpper(const UChar *szText, UChar **ppBuf, int cchBuf) {
    if (!szText || !ppBuf || !*ppBuf || cchBuf <= 0) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t cch = u_strToUpper(*ppBuf, cchBuf, szText, -1, "", &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && status != U_STRING_NOT_TERMINATED_WARNING) {
        if (U_FAILURE(status)) {
            BLIBC_SET_ERR(BLIBC_ERR_UNICODE);
            return -1;
        }
        return cch;
    }
    if (cch >= INT_MAX) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return -1;
    }
    auto *pBig = static_cast<UChar *>(std::realloc(*ppBuf, (static_cast<size_t>(cch) + 1) * sizeof(UChar)));
    if (!pBig) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return -1;
    }
    *ppBuf = pBig;
    status = U_ZERO_ERROR;
    cch = u_strToUpper(pBig, cch + 1, szText, -1, "", &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING) {
        BLIBC_SET_ERR(BLIBC_ERR_UNICODE);
        return -1;
    }
    return cch;
}
