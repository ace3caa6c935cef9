#pragma once

#include "core/list.h"

namespace bren::list {

constexpr int kHeaderSize = 32;
constexpr int kSlotSize = 8;

// Sets up an empty list in a block of cb bytes.
void InitBlock(SzList *pList, int cb);

// Byte order for 1, case-insensitive order for 16 (which may fail with -2).
int Compare(int order, const char *a, const char *b);

// Binary search of an ordered list: the index of an equal string, else
// -(insertion point + 1).  A failed comparison ends the search there.
int Search(const SzList *pList, const char *sz, int order);

// Whether p points into the list's block: such a string must be copied
// before the block can move.
bool InBlock(const SzList *pList, const char *p);

// Linear search from index 0, skipping gap slots.
int LinearFind(const SzList *pList, const char *sz, bool ignoreCase);

}  // namespace bren::list
