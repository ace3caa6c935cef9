#include <cstring>

#include "core/log.h"
#include "ebox/ebox_internal.h"
#include "hw/slot.h"

namespace {

struct Walk {
    const void *fdt;
    const char *model;
    int slotNo;
    const char *prop;
    uint32_t value;
    int result;  // -1 until the property is read
    bool done;   // a bad slot name or the slot's answer ends the walk
};

bool ReadLibata(void *ctx, int node, const char *szName) {
    auto *w = static_cast<Walk *>(ctx);
    if (std::strcmp(szName, "libata") != 0) return true;
    int32_t cell = 0;
    if (BRENFdtPropU32Get(&cell, 0, w->fdt, node, w->prop) != 0) {
        BLOG_ERR("fail to get %s property", w->prop);
    } else {
        w->value = static_cast<uint32_t>(cell);
        w->result = 0;
    }
    w->done = true;
    return false;
}

bool VisitSlot(void *ctx, int node, const char *szName) {
    auto *w = static_cast<Walk *>(ctx);
    if (std::strncmp(szName, "pmp_slot", 8) != 0) return true;
    int32_t num = 0;
    if (BRENFdtSlotNumGet(&num, szName) != 0) {
        w->done = true;
        return false;
    }
    if (num != w->slotNo) return true;
    bren::ebox::ForEachChild(w->fdt, node, ReadLibata, w);
    // A slot without a "libata" node has nothing to answer.
    w->done = true;
    return false;
}

bool VisitModel(void *ctx, int node, const char *szName) {
    auto *w = static_cast<Walk *>(ctx);
    if (std::strcmp(szName, w->model) == 0) bren::ebox::ForEachChild(w->fdt, node, VisitSlot, w);
    return !w->done;
}

}  // namespace

int BRENEBoxPmpSlotInfoGet(const char *szModel, int slotNo, const char *szProp, uint32_t *pValue) {
    if (!szModel || !szProp || !pValue) {
        BLOG_ERR("Bad paramter");
        return -1;
    }
    bren::ebox::ModelBlob blob = bren::ebox::ModelRead();
    if (!blob) return -1;
    Walk w = {blob.get(), szModel, slotNo, szProp, 0, -1, false};
    bren::ebox::ForEachChild(blob.get(), 0, VisitModel, &w);
    if (w.result == 0) *pValue = w.value;
    return w.result;
}
