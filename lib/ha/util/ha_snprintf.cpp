#include <cstdarg>
#include <cstdio>

#include "ha/util.h"

int HASnprintf(char *szBuf, size_t cbBuf, const char *szFormat, ...) {
    if (!szBuf || !szFormat) return -1;
    va_list ap;
    va_start(ap, szFormat);
    const int n = std::vsnprintf(szBuf, cbBuf, szFormat, ap);
    va_end(ap);
    if (n < 0 || static_cast<size_t>(n) >= cbBuf) return -1;
    return n;
}
