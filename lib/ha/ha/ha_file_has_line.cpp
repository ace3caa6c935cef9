#include <cstdio>
#include <cstring>

#include "core/str.h"
#include "core/util.h"
#include "ha/status.h"

int HAFileHasLine(const char *szFile, const char *szText) {
    if (!szFile || !szText) return 0;
    bren::UniqueFile fp(std::fopen(szFile, "r"));
    if (!fp) return 0;
    char line[1024];
    char trimmed[1024];
    while (std::fgets(line, sizeof line, fp.get())) {
        if (BLIBCStrTrim(line, trimmed, " \t\r\n") <= 0) continue;
        if (std::strcmp(trimmed, szText) == 0) return 1;
    }
    return 0;
}
