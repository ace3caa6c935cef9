#include <cstdlib>

#include "slot/bren_slot_internal.h"
#include "core/log.h"
#include "hw/sata.h"
#include "sata/sata_internal.h"

namespace {

int32_t SlotKind(const char *szName) {
    if (bren::slot::HasPrefix(szName, "internal_slot")) return BREN_SATA_SLOT_INTERNAL;
    if (bren::slot::HasPrefix(szName, "esata_port") || bren::slot::HasPrefix(szName, "cx4_port")) {
        return BREN_SATA_SLOT_ESATA;
    }
    if (bren::slot::HasPrefix(szName, "system_slot")) return BREN_SATA_SLOT_SYSTEM;
    return 0;
}

}  // namespace

int BRENSataModelSpecGet(SATA_SPEC *pSpec) {
    if (!pSpec) {
        BLOG_ERR("Bad paramter");
        return -1;
    }
    pSpec->count = 0;
    pSpec->pHead = nullptr;
    bren::slot::Blob fdt = bren::slot::ModelRead();
    if (!fdt) return -1;
    const void *pFdt = fdt.get();
    SATA_SLOT **ppTail = &pSpec->pHead;
    int ret = 0;
    bren::slot::ForEachChild(pFdt, 0, [&](int node, const char *szName) {
        const int32_t kind = SlotKind(szName);
        if (kind == 0) return true;
        bren::slot::ForEachChild(pFdt, node, [&](int child, const char *szDriver) {
            if (!bren::sata::IsDriver(szDriver)) return true;
            auto *pSlot = static_cast<SATA_SLOT *>(std::calloc(1, sizeof(SATA_SLOT)));
            if (!pSlot) {
                BLOG_ERR("malloc failed");
                ret = -1;
                return false;
            }
            if (BRENFdtSlotNumGet(&pSlot->slotNum, szName) < 0) {
                BLOG_ERR("Fail to get index of %s", szName);
                std::free(pSlot);
                ret = -1;
                return false;
            }
            pSlot->kind = kind;
            bren::sata::SlotFill(pFdt, child, szDriver, pSlot);
            *ppTail = pSlot;
            ppTail = &pSlot->pNext;
            ++pSpec->count;
            return true;
        });
        return ret == 0;
    });
    if (ret < 0) {
        // A half-read model must not pass for the machine's slots.
        BRENSataSlotListFree(pSpec->pHead);
        pSpec->pHead = nullptr;
        pSpec->count = 0;
    }
    return ret;
}
