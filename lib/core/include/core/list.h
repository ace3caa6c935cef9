// SzList: a list of strings kept in one malloc block.  Slot pointers grow up
// from the 32-byte header, the string bytes grow down from the block's end;
// when they meet the block is doubled.  Strings handed out point into the
// block and stay valid until the next insertion, clear or free.
#pragma once

#include <cstddef>

struct SzList {
    int cbAlloc;     // size of the whole block, at least 512
    int nItem;       // slots in use
    int cbFree;      // bytes between the slot table and pStrTop
    int order;       // BLIBC_SZLIST_ORDER_*
    char *pStrTop;   // lowest stored string (block end when none)
    char *pEmpty;    // the block's last byte, always 0: gap slots point here
    char *rgszItem[];  // nItem slots
};
static_assert(offsetof(SzList, rgszItem) == 32, "the header is 32 bytes");

enum : int {
    BLIBC_SZLIST_ORDER_NONE = 0,
    BLIBC_SZLIST_ORDER_BYTE = 1,    // kept in strcmp order
    BLIBC_SZLIST_ORDER_CASE = 16,   // kept in BLIBCUnicodeUTF8StrCaseCmp order
};

// BLIBCSzListOr: build a new list instead of extending the destination.
enum : int { BLIBC_SZLIST_OR_NEW = 0x1000 };

SzList *BLIBCSzListAlloc(int cbSize);
void BLIBCSzListFree(SzList *pList);
const char *BLIBCSzListGet(const SzList *pList, int index);
int BLIBCSzListInsert(SzList **ppList, int index, const char *sz);
int BLIBCSzListPush(SzList **ppList, const char *sz);
int BLIBCSzListInsertFirst(SzList **ppList, const char *sz);
const char *BLIBCSzListRemove(SzList *pList, int index);
const char *BLIBCSzListRemoveFirst(SzList *pList);
const char *BLIBCSzListRemoveLast(SzList *pList);
void BLIBCSzListClear(SzList *pList);
int BLIBCSzListFind(const SzList *pList, const char *sz);
int BLIBCSzListCaseFind(const SzList *pList, const char *sz);
int BLIBCSzListDump2Str(const SzList *pList, const char *szSep, char *szBuf, int cbBuf);
void BLIBCSzListSort(SzList *pList, int order);
void BLIBCSzListCompact(SzList *pList);
SzList *BLIBCSzListExpand(SzList *pList);
SzList *BLIBCSzListOr(SzList **ppDst, const SzList *pSrc, int flags);
