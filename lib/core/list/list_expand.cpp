#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "core/list.h"
#include "list/list_internal.h"

SzList *BLIBCSzListExpand(SzList *pList) {
    if (!pList) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return nullptr;
    }
    if (pList->cbAlloc > INT_MAX / 2) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return nullptr;
    }
    const int cbNew = pList->cbAlloc * 2;
    auto *pNew = static_cast<SzList *>(std::malloc(static_cast<size_t>(cbNew)));
    if (!pNew) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return nullptr;
    }
    bren::list::InitBlock(pNew, cbNew);
    pNew->order = pList->order;
    pNew->nItem = pList->nItem;
    pNew->cbFree -= bren::list::kSlotSize * pList->nItem;
    // Repacking keeps only the strings that slots point at: bytes of removed
    // items are given back here.
    for (int i = 0; i < pList->nItem; ++i) {
        const char *item = pList->rgszItem[i];
        if (item == pList->pEmpty) {
            pNew->rgszItem[i] = pNew->pEmpty;
            continue;
        }
        const size_t cb = std::strlen(item) + 1;
        pNew->pStrTop -= cb;
        std::memcpy(pNew->pStrTop, item, cb);
        pNew->rgszItem[i] = pNew->pStrTop;
        pNew->cbFree -= static_cast<int>(cb);
    }
    std::free(pList);
    return pNew;
}
