#include <cstring>

#include "core/error.h"
#include "core/file.h"
#include "file/file_internal.h"

// Writers print each pair as (key, value): "%s", then "=", then "%s", then a
// line feed, and no other conversion that would read a third argument.
int BLIBCFileCheckFormat(const char *szFormat) {
    if (!szFormat) return 1;
    const char *p = std::strstr(szFormat, "%s");
    if (p) p = std::strchr(p + 2, '=');
    if (p) p = std::strstr(p + 1, "%s");
    if (p) p = std::strchr(p + 2, '\n');
    if (!p || !bren::file::FormatIsSafe(szFormat)) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_FORMAT);
        return 0;
    }
    return 1;
}
