#include "core/error.h"
#include "core/file.h"
#include "core/util.h"
#include "file/file_internal.h"

int BLIBCFileGetPair(const char *szFile, SzHash **ppHash) {
    if (!szFile || !ppHash || !*ppHash) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    bren::UniqueFile fp(std::fopen(szFile, "r"));
    if (!fp) {
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return -1;
    }
    SzList *pWork = BLIBCSzListAlloc(512);
    if (!pWork) return -1;
    bren::ScopeExit freeWork([&] { BLIBCSzListFree(pWork); });
    bren::file::LineReader reader(fp.get());
    while (reader.Next()) {
        if (bren::file::IsCommentLine(reader.Line())) continue;
        if (bren::file::StorePair(reader.Line(), &pWork, ppHash) < 0) return -1;
    }
    if (reader.Failed()) {
        BLIBC_SET_ERR(BLIBC_ERR_READ);
        return -1;
    }
    return (*ppHash)->nItem;
}
