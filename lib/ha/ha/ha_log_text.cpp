#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <vector>

#include "ha/ha.h"

void HALogText(int priority, const char *szLevel, const char *szUnit, int line,
               const char *szFormat, ...) {
    const int savedErrno = errno;
    char small[1024];
    va_list ap;
    va_start(ap, szFormat);
    va_list again;
    va_copy(again, ap);
    const int n = std::vsnprintf(small, sizeof small, szFormat, ap);
    va_end(ap);

    const char *text = small;
    std::vector<char> big;
    if (n >= static_cast<int>(sizeof small)) {
        try {
            big.resize(static_cast<size_t>(n) + 1);
            errno = savedErrno;  // "%m" is the caller's errno
            std::vsnprintf(big.data(), big.size(), szFormat, again);
            text = big.data();
        } catch (const std::bad_alloc &) {
            // The cut text is still worth logging.
        }
    }
    va_end(again);
    if (n < 0) text = "";
    HALog(priority, "[HA-%s] %s:%d: %s", szLevel, szUnit, line, text);
    errno = savedErrno;
}
