#include "core/error.h"
#include "core/list.h"

const char *BLIBCSzListRemoveLast(SzList *pList) {
    if (!pList) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return nullptr;
    }
    return BLIBCSzListRemove(pList, pList->nItem - 1);
}
