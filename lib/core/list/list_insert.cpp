#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "core/error.h"
#include "core/list.h"
#include "list/list_internal.h"

int BLIBCSzListInsert(SzList **ppList, int index, const char *sz) {
    if (!ppList || !*ppList || !sz || index < 0) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    SzList *pList = *ppList;
    // A string taken from this very list would dangle once the block moves.
    std::string own;
    if (bren::list::InBlock(pList, sz)) {
        try {
            own = sz;
        } catch (const std::bad_alloc &) {
            BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
            return -1;
        }
        sz = own.c_str();
    }
    const size_t n = std::strlen(sz);
    if (pList->order == BLIBC_SZLIST_ORDER_BYTE || pList->order == BLIBC_SZLIST_ORDER_CASE) {
        int r = bren::list::Search(pList, sz, pList->order);
        index = r >= 0 ? r : -(r + 1);
    }
    // 64-bit: a far index must not wrap into a small size and write the gap
    // slots past the block.
    int64_t need = static_cast<int64_t>(n) + 1 + bren::list::kSlotSize;
    if (index > pList->nItem) need += int64_t{bren::list::kSlotSize} * (index - pList->nItem);
    if (need > INT_MAX - bren::list::kHeaderSize) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return -1;
    }
    while (pList->cbFree < need) {
        SzList *pBig = BLIBCSzListExpand(pList);
        if (!pBig) {
            BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
            return -1;
        }
        *ppList = pList = pBig;
    }
    pList->pStrTop -= n + 1;
    std::memcpy(pList->pStrTop, sz, n + 1);
    if (index < pList->nItem) {
        std::memmove(&pList->rgszItem[index + 1], &pList->rgszItem[index],
                     sizeof(char *) * static_cast<size_t>(pList->nItem - index));
        ++pList->nItem;
    } else {
        for (int i = pList->nItem; i < index; ++i) pList->rgszItem[i] = pList->pEmpty;
        pList->nItem = index + 1;
    }
    pList->rgszItem[index] = pList->pStrTop;
    pList->cbFree -= static_cast<int>(need);
    return index;
}

int BLIBCSzListPush(SzList **ppList, const char *sz) {
    if (!ppList || !*ppList || !sz) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    return BLIBCSzListInsert(ppList, (*ppList)->nItem, sz);
}

int BLIBCSzListInsertFirst(SzList **ppList, const char *sz) {
    if (!ppList || !*ppList || !sz) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    return BLIBCSzListInsert(ppList, 0, sz);
}
