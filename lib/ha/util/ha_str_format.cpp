#include <cstdarg>
#include <cstdio>
#include <new>
#include <string>

#include "ha/util.h"

std::string HAStrFormat(const char *szFormat, ...) {
    char buf[4096] = {};
    if (!szFormat) return std::string();
    va_list ap;
    va_start(ap, szFormat);
    std::vsnprintf(buf, sizeof buf, szFormat, ap);
    va_end(ap);
    try {
        return std::string(buf);
    } catch (const std::bad_alloc &) {
        return std::string();
    }
}
