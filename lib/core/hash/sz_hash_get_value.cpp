#include "core/hash.h"
#include "hash/hash_internal.h"

const char *BLIBCSzHashGetValue(const SzHash *pHash, const char *szKey) {
    if (!pHash || !szKey) return nullptr;
    const int slot = bren::hash::Lookup(pHash, szKey);
    return slot < 0 ? nullptr : pHash->rgSlot[slot].szValue;
}
