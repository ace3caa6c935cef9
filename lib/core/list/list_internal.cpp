#include "list/list_internal.h"

#include <cstring>

#include "core/unicode.h"

namespace bren::list {

void InitBlock(SzList *pList, int cb) {
    char *block = reinterpret_cast<char *>(pList);
    pList->cbAlloc = cb;
    pList->nItem = 0;
    pList->cbFree = cb - kHeaderSize;
    pList->order = BLIBC_SZLIST_ORDER_NONE;
    pList->pStrTop = block + cb;
    pList->pEmpty = block + cb - 1;
    *pList->pEmpty = '\0';
}

int Compare(int order, const char *a, const char *b) {
    if (order == BLIBC_SZLIST_ORDER_CASE) return BLIBCUnicodeUTF8StrCaseCmp(a, b);
    int r = std::strcmp(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int Search(const SzList *pList, const char *sz, int order) {
    int lo = 0;
    int hi = pList->nItem - 1;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        int r = Compare(order, sz, pList->rgszItem[mid]);
        if (r == -2) break;
        if (r < 0) {
            hi = mid - 1;
        } else if (r > 0) {
            lo = mid + 1;
        } else {
            return mid;
        }
    }
    return -(lo + 1);
}

bool InBlock(const SzList *pList, const char *p) {
    const char *block = reinterpret_cast<const char *>(pList);
    return p >= block && p < block + pList->cbAlloc;
}

int LinearFind(const SzList *pList, const char *sz, bool ignoreCase) {
    for (int i = 0; i < pList->nItem; ++i) {
        const char *item = pList->rgszItem[i];
        if (item == pList->pEmpty) continue;
        // The first byte settles most byte comparisons without a call.
        bool equal = ignoreCase ? BLIBCUnicodeUTF8StrCaseCmp(sz, item) == 0
                                : item[0] == sz[0] && std::strcmp(sz, item) == 0;
        if (equal) return i;
    }
    return -1;
}

}  // namespace bren::list
