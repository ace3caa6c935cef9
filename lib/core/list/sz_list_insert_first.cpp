#include "core/error.h"
#include "core/list.h"

int BLIBCSzListInsertFirst(SzList **ppList, const char *sz) {
    if (!ppList || !*ppList || !sz) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    return BLIBCSzListInsert(ppList, 0, sz);
}
