#include <cstring>

#include "core/error.h"
#include "core/list.h"
#include "list/list_internal.h"

const char *BLIBCSzListRemove(SzList *pList, int index) {
    if (!pList || pList->nItem <= 0 || index < 0 || index >= pList->nItem) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return nullptr;
    }
    const char *item = pList->rgszItem[index];
    --pList->nItem;
    pList->cbFree += bren::list::kSlotSize;
    std::memmove(&pList->rgszItem[index], &pList->rgszItem[index + 1],
                 sizeof(char *) * static_cast<size_t>(pList->nItem - index));
    return item;
}

const char *BLIBCSzListRemoveFirst(SzList *pList) {
    if (!pList) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return nullptr;
    }
    return BLIBCSzListRemove(pList, 0);
}

const char *BLIBCSzListRemoveLast(SzList *pList) {
    if (!pList) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return nullptr;
    }
    return BLIBCSzListRemove(pList, pList->nItem - 1);
}
