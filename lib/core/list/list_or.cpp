#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/error.h"
#include "core/list.h"
#include "list/list_internal.h"

namespace {

bool IsGap(const SzList *pList, int i) { return pList->rgszItem[i] == pList->pEmpty; }

int64_t Used(const SzList *pList) { return int64_t{pList->cbAlloc} - pList->cbFree; }

// Finds sz in a list the way its kind of order asks: byte equality for
// order 1, equality ignoring case for order 16.
bool Holds(const SzList *pList, int kind, const char *sz) {
    return (kind == BLIBC_SZLIST_ORDER_CASE ? BLIBCSzListCaseFind(pList, sz) : BLIBCSzListFind(pList, sz)) >= 0;
}

bool PushAll(SzList **ppRes, const SzList *pList) {
    for (int i = 0; i < pList->nItem; ++i) {
        if (!IsGap(pList, i) && BLIBCSzListPush(ppRes, pList->rgszItem[i]) < 0) return false;
    }
    return true;
}

bool BothUnordered(SzList **ppRes, const SzList *pDst, const SzList *pSrc) {
    if (!PushAll(ppRes, pDst)) return false;
    for (int i = 0; i < pSrc->nItem; ++i) {
        if (IsGap(pSrc, i) || BLIBCSzListFind(*ppRes, pSrc->rgszItem[i]) >= 0) continue;
        if (BLIBCSzListPush(ppRes, pSrc->rgszItem[i]) < 0) return false;
    }
    return true;
}

// Each string once: the destination's strings that the ordered source
// lacks, and all of the source's.
bool SourceOrdered(SzList **ppRes, const SzList *pDst, const SzList *pSrc, bool fresh) {
    if (fresh && !PushAll(ppRes, pSrc)) return false;
    for (int i = 0; i < pDst->nItem; ++i) {
        if (IsGap(pDst, i) || Holds(pSrc, pSrc->order, pDst->rgszItem[i])) continue;
        if (BLIBCSzListPush(ppRes, pDst->rgszItem[i]) < 0) return false;
    }
    return fresh || PushAll(ppRes, pSrc);
}

bool DestOrdered(SzList **ppRes, const SzList *pDst, const SzList *pSrc) {
    if (!PushAll(ppRes, pDst)) return false;
    for (int i = 0; i < pSrc->nItem; ++i) {
        if (IsGap(pSrc, i) || Holds(*ppRes, pDst->order, pSrc->rgszItem[i])) continue;
        if (BLIBCSzListPush(ppRes, pSrc->rgszItem[i]) < 0) return false;
    }
    BLIBCSzListSort(*ppRes, pDst->order);
    return true;
}

bool Merge(SzList **ppRes, const SzList *pDst, const SzList *pSrc) {
    const int order = pDst->order;
    int i = 0;
    int j = 0;
    while (i < pDst->nItem || j < pSrc->nItem) {
        if (i < pDst->nItem && IsGap(pDst, i)) {
            ++i;
            continue;
        }
        if (j < pSrc->nItem && IsGap(pSrc, j)) {
            ++j;
            continue;
        }
        const char *next;
        if (i >= pDst->nItem) {
            next = pSrc->rgszItem[j++];
        } else if (j >= pSrc->nItem) {
            next = pDst->rgszItem[i++];
        } else {
            int r = bren::list::Compare(order, pDst->rgszItem[i], pSrc->rgszItem[j]);
            if (r == -2) return false;
            if (r < 0) {
                next = pDst->rgszItem[i++];
            } else if (r > 0) {
                next = pSrc->rgszItem[j++];
            } else {
                next = pDst->rgszItem[i++];
                ++j;
            }
        }
        if (BLIBCSzListPush(ppRes, next) < 0) return false;
    }
    (*ppRes)->order = order;
    return true;
}

// In place, the strings to add are chosen before the destination changes,
// and its block is grown to hold them all first: a failure then happens
// while the destination still holds its own strings (in a doubled block,
// perhaps), and the additions themselves cannot fail.

// The source's strings (gaps skipped) that equal no string of the
// destination nor one chosen before, by the comparison of the given order
// kind (0: bytes).
std::vector<const char *> Missing(const SzList *pDst, const SzList *pSrc, int kind) {
    std::vector<const char *> out;
    for (int i = 0; i < pSrc->nItem; ++i) {
        if (IsGap(pSrc, i)) continue;
        const char *sz = pSrc->rgszItem[i];
        const bool found = kind == BLIBC_SZLIST_ORDER_NONE ? BLIBCSzListFind(pDst, sz) >= 0 : Holds(pDst, kind, sz);
        if (found) continue;
        bool chosen = false;
        for (const char *c : out) {
            if (bren::list::Compare(kind == BLIBC_SZLIST_ORDER_CASE ? kind : BLIBC_SZLIST_ORDER_BYTE, c, sz) == 0) {
                chosen = true;
                break;
            }
        }
        if (!chosen) out.push_back(sz);
    }
    return out;
}

std::vector<const char *> Present(const SzList *pSrc) {
    std::vector<const char *> out;
    for (int i = 0; i < pSrc->nItem; ++i) {
        if (!IsGap(pSrc, i)) out.push_back(pSrc->rgszItem[i]);
    }
    return out;
}

// The source's strings that the ordered walk of two lists of one order
// takes from the source side; false when a comparison fails.
bool MergeMissing(const SzList *pDst, const SzList *pSrc, std::vector<const char *> *pOut) {
    int i = 0;
    int j = 0;
    while (j < pSrc->nItem) {
        if (IsGap(pSrc, j)) {
            ++j;
            continue;
        }
        if (i < pDst->nItem && IsGap(pDst, i)) {
            ++i;
            continue;
        }
        if (i >= pDst->nItem) {
            pOut->push_back(pSrc->rgszItem[j++]);
            continue;
        }
        const int r = bren::list::Compare(pDst->order, pDst->rgszItem[i], pSrc->rgszItem[j]);
        if (r == -2) return false;
        if (r < 0) {
            ++i;
        } else if (r > 0) {
            pOut->push_back(pSrc->rgszItem[j++]);
        } else {
            ++i;
            ++j;
        }
    }
    return true;
}

// Doubles the block until the strings fit beside the live ones; the gap
// slots, dropped afterwards, count as free.
bool Reserve(SzList **ppDst, const std::vector<const char *> &add) {
    int64_t need = 0;
    for (const char *sz : add) need += static_cast<int64_t>(std::strlen(sz)) + 1 + bren::list::kSlotSize;
    for (int i = 0; i < (*ppDst)->nItem; ++i) {
        if (IsGap(*ppDst, i)) need -= bren::list::kSlotSize;
    }
    while ((*ppDst)->cbFree < need) {
        SzList *pNew = BLIBCSzListExpand(*ppDst);
        if (!pNew) return false;
        *ppDst = pNew;
    }
    return true;
}

SzList *OrInPlace(SzList **ppDst, const SzList *pSrc) {
    SzList *pDst = *ppDst;
    const int dstOrder = pDst->order;
    std::vector<const char *> add;
    if (pSrc == pDst) {
        // A list's union with itself is the list.
    } else if (dstOrder == BLIBC_SZLIST_ORDER_NONE && pSrc->order == BLIBC_SZLIST_ORDER_NONE) {
        add = Missing(pDst, pSrc, BLIBC_SZLIST_ORDER_NONE);
    } else if (dstOrder == BLIBC_SZLIST_ORDER_NONE) {
        add = Present(pSrc);
    } else if (pSrc->order == BLIBC_SZLIST_ORDER_NONE) {
        add = Missing(pDst, pSrc, dstOrder);
    } else if (!MergeMissing(pDst, pSrc, &add)) {
        return nullptr;
    }
    if (!Reserve(ppDst, add)) return nullptr;
    pDst = *ppDst;
    BLIBCSzListCompact(pDst);
    const int nOwn = pDst->nItem;
    if (dstOrder != BLIBC_SZLIST_ORDER_NONE && pSrc->order == BLIBC_SZLIST_ORDER_NONE) {
        pDst->order = BLIBC_SZLIST_ORDER_NONE;
    }
    // Room is reserved: neither a push nor an ordered insert fails here.
    for (const char *sz : add) BLIBCSzListInsert(ppDst, pDst->nItem, sz);
    if (dstOrder == BLIBC_SZLIST_ORDER_NONE && pSrc->order != BLIBC_SZLIST_ORDER_NONE) {
        // Each string once: the destination's own strings that the source
        // holds give way to the source's.
        for (int i = nOwn - 1; i >= 0; --i) {
            if (Holds(pSrc, pSrc->order, pDst->rgszItem[i])) BLIBCSzListRemove(pDst, i);
        }
    } else if (dstOrder != BLIBC_SZLIST_ORDER_NONE && pSrc->order == BLIBC_SZLIST_ORDER_NONE) {
        BLIBCSzListSort(pDst, dstOrder);
    }
    return pDst;
}

}  // namespace

// With 0x1000 the union is built in a fresh block and the destination is
// left alone; otherwise the destination is extended where it is.
SzList *BLIBCSzListOr(SzList **ppDst, const SzList *pSrc, int flags) {
    if (!ppDst || !*ppDst || !pSrc) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return nullptr;
    }
    SzList *pDst = *ppDst;
    if (pDst->order != BLIBC_SZLIST_ORDER_NONE && pSrc->order != BLIBC_SZLIST_ORDER_NONE &&
        pDst->order != pSrc->order) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return nullptr;
    }
    const bool fresh = flags & BLIBC_SZLIST_OR_NEW;
    if (!fresh) return OrInPlace(ppDst, pSrc);
    int64_t cb = Used(pDst) + Used(pSrc);
    if (cb > INT_MAX / 2) cb = INT_MAX / 2;
    SzList *pRes = BLIBCSzListAlloc(static_cast<int>(cb));
    if (!pRes) return nullptr;

    bool ok;
    if (pDst->order == BLIBC_SZLIST_ORDER_NONE && pSrc->order == BLIBC_SZLIST_ORDER_NONE) {
        ok = BothUnordered(&pRes, pDst, pSrc);
    } else if (pDst->order == BLIBC_SZLIST_ORDER_NONE) {
        ok = SourceOrdered(&pRes, pDst, pSrc, fresh);
    } else if (pSrc->order == BLIBC_SZLIST_ORDER_NONE) {
        ok = DestOrdered(&pRes, pDst, pSrc);
    } else {
        ok = Merge(&pRes, pDst, pSrc);
    }
    if (!ok) {
        BLIBCSzListFree(pRes);
        return nullptr;
    }
    return pRes;
}
