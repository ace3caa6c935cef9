#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "core/str.h"
#include "hw/ebox.h"

namespace {

bool EmidOf(BRENEBoxHostInfo *p, unsigned long *pEmid) {
    char emid[32] = {0};
    if (!BRENEBoxHostInfoDeviceEmidGet(&p->handle, emid, sizeof emid)) {
        BLOG_ERR("Failed to get EMID of %s", p->szPath);
        return false;
    }
    *pEmid = std::strtoul(emid, nullptr, 10);
    return true;
}

bool BuildHead(BRENEBoxHostInfo *q) {
    if (!BRENEBoxUnitHandleGet(q->szPath, &q->handle, q->hostIndex)) return false;
    if (!BRENEBoxHandleGet(q->szPath, q->handle.pNext, q->hostIndex)) return false;
    q->pslDisk = BLIBCSzListAlloc(512);
    if (!q->pslDisk) return false;
    char buf[512] = {0};
    // The chips' own disk lists are joined when the further chips are added.
    if (BRENEBoxHostDiskPathGet(&q->handle, buf, sizeof buf) && buf[0] != '\0' &&
        BLIBCStrTok(buf, ",", &q->pslDisk) < 0)
        return false;
    return BRENEBoxInfoGet(q->szPath, &q->unitIndex) == 0;
}

// Inserts q after every record whose EMID is not above its own.
bool InsertByEmid(BRENEBoxHostInfo **ppList, BRENEBoxHostInfo *q) {
    unsigned long mine = 0;
    BRENEBoxHostInfo **at = ppList;
    for (; *at; at = &(*at)->pNext) {
        unsigned long theirs = 0;
        if (!EmidOf(*at, &theirs) || !EmidOf(q, &mine)) return false;
        if (theirs > mine) break;
    }
    q->pNext = *at;
    *at = q;
    return true;
}

}  // namespace

int BRENEBoxHostInfoMergeOne(BRENEBoxHostInfo **ppList, const BRENEBoxHostInfo *pSrc) {
    if (!ppList || !pSrc) return 0;
    auto *q = static_cast<BRENEBoxHostInfo *>(std::calloc(1, sizeof(BRENEBoxHostInfo)));
    if (!q) return 0;
    std::memcpy(q->szVendorId, pSrc->szVendorId, sizeof q->szVendorId);
    std::memcpy(q->szDeviceId, pSrc->szDeviceId, sizeof q->szDeviceId);
    std::memcpy(q->szPath, pSrc->szPath, sizeof q->szPath);
    q->hostIndex = pSrc->hostIndex;
    q->bDeepSleep = pSrc->bDeepSleep;
    bool ok;
    if (BRENEBoxHostInfoIsHead(const_cast<BRENEBoxHostInfo *>(pSrc))) {
        ok = BuildHead(q);
        if (ok) {
            BRENEBoxHostInfo **tail = ppList;
            while (*tail) tail = &(*tail)->pNext;
            *tail = q;
        }
    } else {
        ok = BRENEBoxHandleGet(q->szPath, &q->handle, q->hostIndex) && InsertByEmid(ppList, q);
    }
    if (!ok) BRENEBoxInfoListFree(q);
    return ok ? 1 : 0;
}
