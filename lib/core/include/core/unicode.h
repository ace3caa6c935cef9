// UTF-8 upper-casing and case-insensitive comparison on ICU's root locale.
#pragma once

#include <unicode/umachine.h>

struct UCollator;

int BLIBCUnicodeUTF8StrCaseCmp(const char *szA, const char *szB);
UCollator *BLIBCUnicodeOpenCollator();
// *ppBuf is a malloc'd buffer of cchBuf units; it is grown (and *ppBuf
// replaced) when the upper-cased text needs more.  The result is always
// zero-terminated.
int BLIBCUnicodeUTF16StrUpper(const UChar *szText, UChar **ppBuf, int cchBuf);
int BLIBCUnicodeUTF8StrUpper(const char *szText, char *szDest, int cbDest);
