#include <cstdio>

#include "ebox/ebox_internal.h"

int BRENEBoxDevIsEunit(const char *szPath) {
    if (!szPath || !BRENEBoxHostSupportGet()) return 0;
    char info[4096];
    std::snprintf(info, sizeof info, "%s%s", szPath, bren::ebox::kInfoName);
    char buf[512] = {0};
    return BRENEBoxHostInfoKeyGet("EMID", info, buf, sizeof buf) && buf[0] != '\0' ? 1 : 0;
}
