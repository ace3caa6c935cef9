#include <cstdlib>
#include <cstring>

#include "core/list.h"
#include "core/unicode.h"

namespace {

int ByteCompare(const void *a, const void *b) {
    return std::strcmp(*static_cast<char *const *>(a), *static_cast<char *const *>(b));
}

int CaseCompare(const void *a, const void *b) {
    return BLIBCUnicodeUTF8StrCaseCmp(*static_cast<char *const *>(a), *static_cast<char *const *>(b));
}

}  // namespace

// qsort, not std::sort: the case-insensitive comparison can fail (-2) and is
// then no strict weak order, which std::sort may answer by running past the
// array.
void BLIBCSzListSort(SzList *pList, int order) {
    if (!pList) return;
    if (pList->order == BLIBC_SZLIST_ORDER_NONE) {
        if (order & BLIBC_SZLIST_ORDER_BYTE) {
            BLIBCSzListCompact(pList);
            std::qsort(pList->rgszItem, static_cast<size_t>(pList->nItem), sizeof(char *), ByteCompare);
        } else if (order & BLIBC_SZLIST_ORDER_CASE) {
            BLIBCSzListCompact(pList);
            std::qsort(pList->rgszItem, static_cast<size_t>(pList->nItem), sizeof(char *), CaseCompare);
        }
    }
    pList->order = order;
}
