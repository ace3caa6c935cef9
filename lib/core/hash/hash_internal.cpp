#include "hash/hash_internal.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/error.h"

namespace bren::hash {

namespace {

bool IsEmpty(const SzHashSlot &s) { return !s.szKey && !s.szValue; }

// Slot of a key in a table of nSlot slots: the key's bytes summed as 32-bit
// little-endian groups (the last one zero-padded), modulo nSlot.  Slot order
// shows in enumeration and in written files, so it must never change.
int HashKey(const char *szKey, int nSlot) {
    if (!szKey || nSlot <= 0) return -1;
    const auto *p = reinterpret_cast<const unsigned char *>(szKey);
    const size_t len = std::strlen(szKey);
    uint32_t sum = 0;
    for (size_t i = 0; i < len; i += 4) {
        uint32_t group = 0;
        for (size_t k = 0; k < 4 && i + k < len; ++k) group |= uint32_t{p[i + k]} << (8 * k);
        sum += group;
    }
    return static_cast<int>(sum % static_cast<uint32_t>(nSlot));
}

}  // namespace

int Lookup(const SzHash *pHash, const char *szKey) {
    const int start = HashKey(szKey, pHash->nSlot);
    if (start < 0) return -1;
    int i = start;
    do {
        const SzHashSlot &s = pHash->rgSlot[i];
        if (IsEmpty(s)) return -1;
        if (s.szKey && std::strcmp(s.szKey, szKey) == 0) return i;
        if (++i == pHash->nSlot) i = 0;
    } while (i != start);
    return -1;
}

int SlotForInsert(const SzHash *pHash, const char *szKey) {
    const int start = HashKey(szKey, pHash->nSlot);
    if (start < 0) return -1;
    const SzHashSlot &first = pHash->rgSlot[start];
    if (IsEmpty(first)) return start;
    if (first.szKey && std::strcmp(first.szKey, szKey) == 0) return start;
    // Only slots after the key's own slot are remembered as free: slot order
    // shows in enumeration and in written files.
    int remembered = -1;
    const int nSlot = pHash->nSlot;
    for (int i = start + 1 == nSlot ? 0 : start + 1; i != start; i = i + 1 == nSlot ? 0 : i + 1) {
        const SzHashSlot &s = pHash->rgSlot[i];
        if (IsEmpty(s)) return remembered >= 0 ? remembered : i;
        if (!s.szKey) {
            if (remembered < 0) remembered = i;
        } else if (std::strcmp(s.szKey, szKey) == 0) {
            return i;
        }
    }
    // The slot is sought before the table grows: when a marker on the key's
    // own slot is the only free slot, it takes the key rather than the set
    // failing with room left.
    return remembered >= 0 ? remembered : (first.szKey ? -1 : start);
}

int SlotForNewKey(const SzHash *pHash, const char *szKey) {
    int i = HashKey(szKey, pHash->nSlot);
    if (i < 0) return -1;
    while (!IsEmpty(pHash->rgSlot[i])) {
        if (++i == pHash->nSlot) i = 0;
    }
    return i;
}

SzHash *AllocShape(int nSlot, int cbPool) {
    const int64_t cb = kHeaderSize + int64_t{16} * nSlot + cbPool;
    if (nSlot <= 0 || cbPool < 0 || cb > INT32_MAX) return nullptr;
    auto *pHash = static_cast<SzHash *>(std::calloc(1, static_cast<size_t>(cb)));
    if (!pHash) return nullptr;
    pHash->cbPool = cbPool;
    pHash->cbPoolFree = cbPool;
    pHash->nSlot = nSlot;
    pHash->nItem = 0;
    pHash->pPool = reinterpret_cast<char *>(&pHash->rgSlot[nSlot]);
    return pHash;
}

void Store(SzHash *pHash, int slot, const char *szKey, const char *szValue) {
    const size_t cbKey = std::strlen(szKey) + 1;
    const size_t cbValue = std::strlen(szValue) + 1;
    SzHashSlot &s = pHash->rgSlot[slot];
    s.szKey = pHash->pPool;
    std::memcpy(s.szKey, szKey, cbKey);
    s.szValue = s.szKey + cbKey;
    std::memcpy(s.szValue, szValue, cbValue);
    pHash->pPool += cbKey + cbValue;
    pHash->cbPoolFree -= static_cast<int>(cbKey + cbValue);
    ++pHash->nItem;
}

}  // namespace bren::hash
