#include "core/error.h"
#include "core/list.h"

const char *BLIBCSzListGet(const SzList *pList, int index) {
    if (!pList || index < 0 || index >= pList->nItem) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return nullptr;
    }
    return pList->rgszItem[index];
}
