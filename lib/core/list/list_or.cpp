#include <climits>
#include <cstdint>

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

}  // namespace

// The union is always built in a fresh block, so a failure leaves the
// destination exactly as it was; extending in place then hands the fresh
// block to the caller's pointer.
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
    int64_t cb = fresh ? Used(pDst) + Used(pSrc) : pDst->cbAlloc;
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
    if (!fresh) {
        BLIBCSzListFree(pDst);
        *ppDst = pRes;
    }
    return pRes;
}
