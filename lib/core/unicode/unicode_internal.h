#pragma once

#include <unicode/umachine.h>

#include <cstdint>
#include <cstdlib>

namespace bren::unicode {

// A malloc'd UTF-16 buffer (BLIBCUnicodeUTF16StrUpper may realloc it).
struct UBuffer {
    UBuffer() = default;
    UBuffer(const UBuffer &) = delete;
    UBuffer &operator=(const UBuffer &) = delete;
    ~UBuffer() { std::free(p); }
    UChar *p = nullptr;
};

// UTF-8 text to upper-cased, zero-terminated UTF-16 in out.  The length
// in units, or -1: *pErr is then the code for the caller to record, or 0
// when the upper-casing already set the record.
int32_t Utf8ToUpperUtf16(const char *szText, UBuffer &out, int *pErr);

}  // namespace bren::unicode
