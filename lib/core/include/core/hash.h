// SzHash: string-to-string table in one malloc block: a 24-byte header,
// nSlot 16-byte slots, then the pool holding every key and value.  Open
// addressing with linear probing; a removed entry keeps its value pointer
// as a marker so probing goes on past it.  Slot order is visible: it is the
// order of BLIBCSzHashEnumKey and of the lines the file writers produce.
#pragma once

#include <cstddef>
#include <cstdio>

#include "core/list.h"

struct SzHashSlot {
    char *szKey;    // null: empty slot, or a removed marker when szValue is set
    char *szValue;
};

struct SzHash {
    int cbPool;      // pool size in bytes
    int cbPoolFree;  // pool bytes not yet used
    int nSlot;
    int nItem;       // live entries
    char *pPool;     // next free pool byte
    SzHashSlot rgSlot[];  // nSlot slots; the pool follows the last one
};
static_assert(offsetof(SzHash, rgSlot) == 24, "the header is 24 bytes");
static_assert(sizeof(SzHashSlot) == 16, "slots are 16 bytes");

SzHash *BLIBCSzHashAlloc(int cbPool);
SzHash *BLIBCSzHashAllocEx(int nSlot, int cbPool);
void BLIBCSzHashFree(SzHash *pHash);
const char *BLIBCSzHashGetValue(const SzHash *pHash, const char *szKey);
int BLIBCSzHashSetValue(SzHash **ppHash, const char *szKey, const char *szValue);
const char *BLIBCSzHashRemoveKey(SzHash *pHash, const char *szKey);
int BLIBCSzHashEnumKey(const SzHash *pHash, SzList **ppList);

// Writes "[szSection]\n" (when given) and one szFormat line per entry, in
// slot order.  0, or -1 with the record set.
int BLIBCSzHashFileHash2File(FILE *fp, const char *szSection, const SzHash *pHash, const char *szFormat);
