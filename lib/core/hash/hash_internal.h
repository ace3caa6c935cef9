#pragma once

#include "core/hash.h"

namespace bren::hash {

constexpr int kHeaderSize = 24;

// Slot of the live entry with that key, or -1.
int Lookup(const SzHash *pHash, const char *szKey);

// Slot where the key is or would go, or -1 when none is free.
int SlotForInsert(const SzHash *pHash, const char *szKey);

// SlotForInsert for a rebuild: the table has no removed markers and does
// not hold the key, so the answer is the first empty slot from the key's
// own, found without comparing keys.  The table must have an empty slot.
int SlotForNewKey(const SzHash *pHash, const char *szKey);

// A zeroed table of that shape; nullptr when it cannot be had (the caller
// records 0x0200).
SzHash *AllocShape(int nSlot, int cbPool);

// Copies a key and value into the pool and fills the slot.
void Store(SzHash *pHash, int slot, const char *szKey, const char *szValue);

}  // namespace bren::hash
