#include <unicode/ucol.h>

#include "core/error.h"
#include "core/unicode.h"
#include "unicode/unicode_internal.h"

int BLIBCUnicodeUTF8StrCaseCmp(const char *szA, const char *szB) {
    if (!szA || !szB) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -2;
    }
    UCollator *pColl = BLIBCUnicodeOpenCollator();
    if (!pColl) return -2;
    bren::unicode::UBuffer upperA;
    bren::unicode::UBuffer upperB;
    int err = 0;
    const int32_t cchA = bren::unicode::Utf8ToUpperUtf16(szA, upperA, &err);
    const int32_t cchB = cchA < 0 ? -1 : bren::unicode::Utf8ToUpperUtf16(szB, upperB, &err);
    if (cchB < 0) {
        if (err) BLIBC_SET_ERR(err);
        return -2;
    }
    // Explicit lengths: the comparison never depends on a terminator.
    switch (ucol_strcoll(pColl, upperA.p, cchA, upperB.p, cchB)) {
    case UCOL_LESS: return -1;
    case UCOL_GREATER: return 1;
    default: return 0;
    }
}
