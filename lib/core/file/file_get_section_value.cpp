#include <cstdio>

#include "core/error.h"
#include "core/file.h"
#include "core/log.h"
#include "core/util.h"

int BLIBCFileGetSectionValue(const char *szFile, const char *szSection, const char *szKey, char *szValue,
                             int cbValue) {
    BLIBC_CHECK_ARG_LOG(((void *)0) != szFile, -1);
    BLIBC_CHECK_ARG_LOG(((void *)0) != szSection, -1);
    BLIBC_CHECK_ARG_LOG(((void *)0) != szKey, -1);
    BLIBC_CHECK_ARG_LOG(((void *)0) != szValue, -1);
    BLIBC_CHECK_ARG_LOG(0 < cbValue, -1);
    SzHash *pHash = BLIBCSzHashAlloc(1024);
    if (!pHash) return -1;
    bren::ScopeExit freeHash([&] { BLIBCSzHashFree(pHash); });
    if (BLIBCFileGetSection(szFile, szSection, &pHash) <= 0) {
        BLIBC_SET_ERR(BLIBC_ERR_SECTION_NOT_FOUND);
        return -1;
    }
    const char *value = BLIBCSzHashGetValue(pHash, szKey);
    if (!value) {
        BLIBC_SET_ERR(BLIBC_ERR_KEY_NOT_FOUND);
        return -1;
    }
    std::snprintf(szValue, static_cast<size_t>(cbValue), "%s", value);
    return 0;
}
