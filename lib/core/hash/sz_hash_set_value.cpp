#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "core/error.h"
#include "core/hash.h"
#include "hash/hash_internal.h"

namespace {

bool InBlock(const SzHash *pHash, const char *p) {
    const char *block = reinterpret_cast<const char *>(pHash);
    const char *end = reinterpret_cast<const char *>(&pHash->rgSlot[pHash->nSlot]) + pHash->cbPool;
    return p >= block && p < end;
}

// Makes room for cbMore pool bytes, rebuilding the table (every live entry
// moved, removed markers and dead pool bytes dropped) when slots or pool run
// short.  *pRebuilt tells whether the caller's slot index is stale.
bool MakeReady(SzHash **ppHash, int64_t cbMore, bool *pRebuilt) {
    SzHash *pOld = *ppHash;
    *pRebuilt = false;
    int64_t nSlot = pOld->nSlot;
    if (static_cast<float>(pOld->nSlot - pOld->nItem) / static_cast<float>(pOld->nSlot) < 0.25f) {
        nSlot = 4 * int64_t{pOld->nSlot} - 5;
    }
    int64_t cbPool = pOld->cbPool;
    if (pOld->cbPoolFree <= cbMore) {
        const int64_t perItem = pOld->nItem > 0 ? pOld->cbPool / pOld->nItem : cbMore;
        cbPool = pOld->cbPool + perItem * (pOld->nSlot - pOld->nItem) + cbMore;
    }
    if (nSlot == pOld->nSlot && cbPool == pOld->cbPool) return true;
    if (nSlot > INT32_MAX || cbPool > INT32_MAX) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return false;
    }
    SzHash *pNew = bren::hash::AllocShape(static_cast<int>(nSlot), static_cast<int>(cbPool));
    if (!pNew) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return false;
    }
    // The live keys are distinct and the new table has more slots than
    // they fill, so each one takes the first empty slot from its own.
    for (int i = 0; i < pOld->nSlot; ++i) {
        const SzHashSlot &s = pOld->rgSlot[i];
        if (!s.szKey) continue;
        bren::hash::Store(pNew, bren::hash::SlotForNewKey(pNew, s.szKey), s.szKey, s.szValue);
    }
    BLIBCSzHashFree(pOld);
    *ppHash = pNew;
    *pRebuilt = true;
    return true;
}

}  // namespace

int BLIBCSzHashSetValue(SzHash **ppHash, const char *szKey, const char *szValue) {
    if (!ppHash || !*ppHash || !szKey || !szValue) return -1;
    SzHash *pHash = *ppHash;
    int slot = bren::hash::SlotForInsert(pHash, szKey);
    if (slot < 0) return -1;

    // A key or value read from this very table would dangle after a rebuild.
    std::string ownKey;
    std::string ownValue;
    try {
        if (InBlock(pHash, szKey)) szKey = (ownKey = szKey).c_str();
        if (InBlock(pHash, szValue)) szValue = (ownValue = szValue).c_str();
    } catch (const std::bad_alloc &) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return -1;
    }
    const size_t cbValue = std::strlen(szValue) + 1;
    SzHashSlot *pSlot = &pHash->rgSlot[slot];
    bool rebuilt = false;
    if (pSlot->szKey) {
        if (cbValue <= std::strlen(pSlot->szValue) + 1) {
            std::memmove(pSlot->szValue, szValue, cbValue);
            return slot;
        }
        if (!MakeReady(ppHash, static_cast<int64_t>(cbValue), &rebuilt)) return -1;
        pHash = *ppHash;
        if (rebuilt) slot = bren::hash::Lookup(pHash, szKey);
        pSlot = &pHash->rgSlot[slot];
        pSlot->szValue = pHash->pPool;
        std::memcpy(pSlot->szValue, szValue, cbValue);
        pHash->pPool += cbValue;
        pHash->cbPoolFree -= static_cast<int>(cbValue);
        return slot;
    }
    const int64_t cbBoth = static_cast<int64_t>(std::strlen(szKey)) + 1 + static_cast<int64_t>(cbValue);
    if (!MakeReady(ppHash, cbBoth, &rebuilt)) return -1;
    pHash = *ppHash;
    if (rebuilt) slot = bren::hash::SlotForInsert(pHash, szKey);
    if (slot < 0) return -1;
    bren::hash::Store(pHash, slot, szKey, szValue);
    return slot;
}
