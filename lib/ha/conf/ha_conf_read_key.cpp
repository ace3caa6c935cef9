#include <cstdio>

#include "core/error.h"
#include "core/util.h"
#include "conf/conf_internal.h"
#include "ha/conf.h"
#include "ha/internal.h"

bool HAConfReadKey(const char *szFile, const char *szKey, char *szValue) {
    if (!szFile || !szKey || !szValue) {
        bren::ha::conf::LogInvalid(__LINE__);
        return false;
    }
    // A missing file is an answer, not a failure to report.
    bren::UniqueFile fp(std::fopen(szFile, "r"));
    if (!fp) {
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return false;
    }
    return bren::ha::conf::ReadKeyFrom(fp.get(), szKey, szValue);
}
