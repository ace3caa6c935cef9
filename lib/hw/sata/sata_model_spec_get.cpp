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

namespace bren::sata {

int ModelSlotsOf(const void *pFdt, SATA_SPEC *pSpec) {
    SATA_SLOT **ppTail = &pSpec->pHead;
    int ret = 0;
    slot::ForEachChild(pFdt, 0, [&](int node, const char *szName) {
        const int32_t kind = SlotKind(szName);
        if (kind == 0) return true;
        slot::ForEachChild(pFdt, node, [&](int child, const char *szDriver) {
            if (!IsDriver(szDriver)) return true;
            ret = slot::SlotAppend(ppTail, szName, [&](SATA_SLOT *pSlot) {
                pSlot->kind = kind;
                SlotFill(pFdt, child, szDriver, pSlot);
                return true;
            });
            if (ret == 0) ++pSpec->count;
            return ret == 0;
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

}  // namespace bren::sata

int BRENSataModelSpecGet(SATA_SPEC *pSpec) {
    if (!pSpec) {
        BLOG_ERR("Bad paramter");
        return -1;
    }
    pSpec->count = 0;
    pSpec->pHead = nullptr;
    bren::slot::Blob fdt = bren::slot::ModelRead();
    if (!fdt) return -1;
    return bren::sata::ModelSlotsOf(fdt.get(), pSpec);
}
