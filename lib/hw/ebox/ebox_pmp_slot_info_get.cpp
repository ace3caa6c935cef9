#include <cstring>

#include "core/log.h"
#include "ebox/ebox_internal.h"
#include "hw/slot.h"
#include "slot/bren_slot_internal.h"

namespace bren::ebox {

int PmpSlotInfoOf(const void *pFdt, const char *szModel, int slotNo, const char *szProp, uint32_t *pValue) {
    int result = -1;  // until the property is read
    bool done = false;  // a bad slot name or the slot's answer ends the walk
    slot::ForEachChild(pFdt, 0, [&](int model, const char *szName) {
        if (std::strcmp(szName, szModel) != 0) return true;
        slot::ForEachChild(pFdt, model, [&](int node, const char *szSlot) {
            if (std::strncmp(szSlot, "pmp_slot", 8) != 0) return true;
            int32_t num = 0;
            if (BRENFdtSlotNumGet(&num, szSlot) != 0) {
                done = true;
                return false;
            }
            if (num != slotNo) return true;
            slot::ForEachChild(pFdt, node, [&](int libata, const char *szChild) {
                if (std::strcmp(szChild, "libata") != 0) return true;
                int32_t cell = 0;
                if (BRENFdtPropU32Get(&cell, 0, pFdt, libata, szProp) != 0) {
                    BLOG_ERR("fail to get %s property", szProp);
                } else {
                    *pValue = static_cast<uint32_t>(cell);
                    result = 0;
                }
                return false;
            });
            // A slot without a "libata" node has nothing to answer.
            done = true;
            return false;
        });
        return !done;
    });
    return result;
}

}  // namespace bren::ebox

int BRENEBoxPmpSlotInfoGet(const char *szModel, int slotNo, const char *szProp, uint32_t *pValue) {
    if (!szModel || !szProp || !pValue) {
        BLOG_ERR("Bad paramter");
        return -1;
    }
    bren::slot::Blob blob = bren::slot::ModelRead();
    if (!blob) return -1;
    return bren::ebox::PmpSlotInfoOf(blob.get(), szModel, slotNo, szProp, pValue);
}
