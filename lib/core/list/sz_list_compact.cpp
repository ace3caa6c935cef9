#include "core/list.h"
#include "list/list_internal.h"

void BLIBCSzListCompact(SzList *pList) {
    if (!pList) return;
    int kept = 0;
    for (int i = 0; i < pList->nItem; ++i) {
        if (pList->rgszItem[i] != pList->pEmpty) pList->rgszItem[kept++] = pList->rgszItem[i];
    }
    pList->cbFree += bren::list::kSlotSize * (pList->nItem - kept);
    pList->nItem = kept;
}
