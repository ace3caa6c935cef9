/*
 * Appends the lines of a file to a list, line feeds included.
 */
#include <cstdio>

#include "core/error.h"
#include "core/file.h"
#include "core/util.h"

int BLIBCFileReadLines(const char *szPath, SzList **ppList) {
    if (!szPath || !ppList || !*ppList) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    bren::UniqueFile fp(std::fopen(szPath, "r"));
    if (!fp) {
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return -1;
    }
    // A line longer than 1023 bytes arrives as several list items.
    char szBuf[1024];
    while (std::fgets(szBuf, sizeof szBuf, fp.get())) {
        if (BLIBCSzListPush(ppList, szBuf) < 0) return -1;
    }
    return std::feof(fp.get()) && !std::ferror(fp.get()) ? 0 : -1;
}
