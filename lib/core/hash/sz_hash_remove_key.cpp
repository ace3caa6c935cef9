#include "core/hash.h"
#include "hash/hash_internal.h"

const char *BLIBCSzHashRemoveKey(SzHash *pHash, const char *szKey) {
    if (!pHash || !szKey) return nullptr;
    const int slot = bren::hash::Lookup(pHash, szKey);
    if (slot < 0) return nullptr;
    // The value pointer stays behind as the removed marker.
    pHash->rgSlot[slot].szKey = nullptr;
    --pHash->nItem;
    return pHash->rgSlot[slot].szValue;
}
