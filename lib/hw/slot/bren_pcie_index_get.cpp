#include "slot/bren_slot_internal.h"
#include "core/log.h"
#include "hw/slot.h"

int BRENPcieIndexGet(const char *szDevice, int32_t *pNum) {
    if (!pNum) {
        BLOG_ERR("Bad paramter");
        return 0;
    }
    char szNode[32] = {};
    if (!bren::slot::PcieSlotFind(szDevice, nullptr, szNode)) return 0;
    if (BRENFdtSlotNumGet(pNum, szNode) < 0) {
        BLOG_ERR("Fail to get index of %s", szNode);
        return 0;
    }
    return 1;
}
