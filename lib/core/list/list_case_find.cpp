#include "core/error.h"
#include "core/list.h"
#include "list/list_internal.h"

int BLIBCSzListCaseFind(const SzList *pList, const char *sz) {
    if (!pList || !sz || pList->order == BLIBC_SZLIST_ORDER_BYTE) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    if (pList->order == BLIBC_SZLIST_ORDER_CASE) {
        int r = bren::list::Search(pList, sz, BLIBC_SZLIST_ORDER_CASE);
        return r >= 0 ? r : -1;
    }
    return bren::list::LinearFind(pList, sz, true);
}
