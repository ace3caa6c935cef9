#include <cstdio>

#include "core/error.h"
#include "core/file.h"
#include "core/hash.h"

int BLIBCSzHashFileHash2File(FILE *fp, const char *szSection, const SzHash *pHash, const char *szFormat) {
    if (!szFormat) szFormat = "%s=%s\n";
    if (!fp || !BLIBCFileCheckFormat(szFormat)) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    if (szSection && std::fprintf(fp, "[%s]\n", szSection) < 0) {
        BLIBC_SET_ERR(BLIBC_ERR_WRITE);
        return -1;
    }
    if (!pHash) return 0;
    for (int i = 0; i < pHash->nSlot; ++i) {
        const SzHashSlot &s = pHash->rgSlot[i];
        if (!s.szKey) continue;
        if (std::fprintf(fp, szFormat, s.szKey, s.szValue) < 0) {
            BLIBC_SET_ERR(BLIBC_ERR_WRITE);
            return -1;
        }
    }
    return 0;
}
