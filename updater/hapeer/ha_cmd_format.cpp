#include <cstdarg>
#include <cstdio>

#include "hapeer/hapeer.h"

int HaCmdFormat(char *szBuf, size_t cbBuf, const char *szFormat, ...) {
    if (!szBuf || !szFormat || cbBuf == 0) return -1;
    const size_t limit = cbBuf < HAPEER_CMD_MAX ? cbBuf : HAPEER_CMD_MAX;
    va_list ap;
    va_start(ap, szFormat);
    const int n = std::vsnprintf(szBuf, limit, szFormat, ap);
    va_end(ap);
    if (n < 0 || static_cast<size_t>(n) >= limit) return -1;
    return n;
}
