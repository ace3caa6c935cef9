#include "core/hash.h"
#include "core/list.h"

int BLIBCSzHashEnumKey(const SzHash *pHash, SzList **ppList) {
    if (!pHash) return -1;
    int count = 0;
    for (int i = 0; i < pHash->nSlot; ++i) {
        const char *key = pHash->rgSlot[i].szKey;
        if (!key) continue;
        if (ppList && BLIBCSzListPush(ppList, key) < 0) return -1;
        ++count;
    }
    return count;
}
