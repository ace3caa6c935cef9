#include "core/error.h"
#include "core/file.h"
#include "core/util.h"
#include "file/file_internal.h"

int BLIBCFileGetSection(const char *szFile, const char *szSection, SzHash **ppHash) {
    if (!szFile || !szSection || !ppHash || !*ppHash) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    bren::UniqueFile fp(std::fopen(szFile, "r"));
    if (!fp) {
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return -1;
    }
    return bren::FileGetSectionFrom(fp.get(), szSection, ppHash);
}

int bren::FileGetSectionFrom(FILE *fp, const char *szSection, SzHash **ppHash) {
    if (!fp || !szSection || !ppHash || !*ppHash) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    SzList *pWork = BLIBCSzListAlloc(512);
    if (!pWork) return -1;
    bren::ScopeExit freeWork([&] { BLIBCSzListFree(pWork); });
    bren::file::LineReader reader(fp);
    bool inside = false;
    while (reader.Next()) {
        const char *line = reader.Line();
        if (!inside) {
            inside = BLIBCFileMatchSection(line, static_cast<int>(reader.Length()), szSection) == 1;
            continue;
        }
        // Inside a section every line but the next header is a candidate
        // pair, comment signs included.
        if (line[0] == '[') break;
        if (bren::file::StorePair(line, &pWork, ppHash) < 0) return -1;
    }
    if (reader.Failed()) {
        BLIBC_SET_ERR(BLIBC_ERR_READ);
        return -1;
    }
    return (*ppHash)->nItem;
}
