#include "unicode/unicode_internal.h"

#include <unicode/ustring.h>

#include <cstring>

#include "core/error.h"
#include "core/unicode.h"

namespace bren::unicode {

namespace {

UChar *AllocUnits(int64_t n) {
    if (n > INT32_MAX) return nullptr;
    return static_cast<UChar *>(std::malloc(static_cast<size_t>(n) * sizeof(UChar)));
}

}  // namespace

int32_t Utf8ToUpperUtf16(const char *szText, UBuffer &out, int *pErr) {
    *pErr = 0;
    const int64_t cb = static_cast<int64_t>(std::strlen(szText));
    UBuffer wide;
    wide.p = AllocUnits(2 * cb + 1);
    if (!wide.p) {
        *pErr = BLIBC_ERR_NO_MEMORY;
        return -1;
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t cchWide = 0;
    u_strFromUTF8(wide.p, static_cast<int32_t>(2 * cb + 1), &cchWide, szText, static_cast<int32_t>(cb), &status);
    if (U_FAILURE(status)) {
        *pErr = BLIBC_ERR_UNICODE;
        return -1;
    }
    const int64_t cchUpper = 2 * int64_t{cchWide} + 1;
    std::free(out.p);
    out.p = AllocUnits(cchUpper);
    if (!out.p) {
        *pErr = BLIBC_ERR_NO_MEMORY;
        return -1;
    }
    return BLIBCUnicodeUTF16StrUpper(wide.p, &out.p, static_cast<int>(cchUpper));
}

}  // namespace bren::unicode
