#include "core/list.h"
#include "list/list_internal.h"

void BLIBCSzListClear(SzList *pList) {
    if (!pList) return;
    pList->nItem = 0;
    pList->pStrTop = reinterpret_cast<char *>(pList) + pList->cbAlloc;
    pList->cbFree = pList->cbAlloc - bren::list::kHeaderSize;
}
