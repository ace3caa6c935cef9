#include <new>
#include <string>

#include "core/error.h"
#include "core/file.h"
#include "core/log.h"
#include "core/str.h"
#include "core/util.h"
#include "file/file_internal.h"

int BLIBCFileGetKeys(const char *szFile, const SzList *pKeys, SzHash **ppHash, const char *szSep) {
    if (!ppHash || !*ppHash || !szSep || !szFile) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    bren::UniqueFile fp(std::fopen(szFile, "r"));
    if (!fp) {
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return -1;
    }
    return bren::FileGetKeysFrom(fp.get(), pKeys, ppHash, szSep);
}

int bren::FileGetKeysFrom(FILE *fp, const SzList *pKeys, SzHash **ppHash, const char *szSep) {
    if (!fp || !ppHash || !*ppHash || !szSep) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    SzList *pWanted = BLIBCSzListAlloc(512);
    if (!pWanted) return -1;
    bren::ScopeExit freeWanted([&] { BLIBCSzListFree(pWanted); });
    if (pKeys && !BLIBCSzListOr(&pWanted, pKeys, 0)) {
        BLOG_ERR("BLIBCSzListOr() failed!! brenerr=[0x%04X]", BLIBCErrGet());
        return -1;
    }
    const bool all = pWanted->nItem == 0;
    try {
        bren::file::LineReader reader(fp);
        while (reader.Next()) {
            char *line = reader.Line();
            if (bren::file::IsCommentLine(line)) continue;
            char *rest = line;
            char *key = BLIBCStrSepNonEmpty(&rest, szSep);
            if (!key || !rest) continue;
            BLIBCStrTrimSpace(key, nullptr);
            if (*key == '\0') continue;
            BLIBCStrTrimSpace(rest, nullptr);
            if (!all) {
                // The first occurrence of each wanted key wins.
                const int at = BLIBCSzListFind(pWanted, key);
                if (at < 0) continue;
                BLIBCSzListRemove(pWanted, at);
            }
            if (BLIBCSzHashSetValue(ppHash, key, rest) < 0) return -1;
            if (!all && pWanted->nItem == 0) break;
        }
        if (reader.Failed()) {
            BLIBC_SET_ERR(BLIBC_ERR_READ);
            return -1;
        }
        return (*ppHash)->nItem;
    } catch (const std::bad_alloc &) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return -1;
    }
}
