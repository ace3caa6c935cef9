#include "core/error.h"
#include "core/hash.h"
#include "hash/hash_internal.h"

// Growth to 4 * nSlot - 5 slots only happens once a quarter of the slots is
// left, and the slot search runs before the growth: below 5 slots the
// formula shrinks or keeps the table and a full table refuses every new
// key, so such shapes are raised to 5.
SzHash *BLIBCSzHashAllocEx(int nSlot, int cbPool) {
    if (cbPool < 0) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return nullptr;
    }
    if (nSlot < 5) nSlot = 5;
    SzHash *pHash = bren::hash::AllocShape(nSlot, cbPool);
    if (!pHash) BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
    return pHash;
}

SzHash *BLIBCSzHashAlloc(int cbPool) {
    if (cbPool < 512) cbPool = 512;
    return BLIBCSzHashAllocEx(31, cbPool);
}
