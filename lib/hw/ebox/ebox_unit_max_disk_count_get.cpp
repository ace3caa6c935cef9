#include <cstring>

#include "core/log.h"
#include "ebox/ebox_internal.h"

namespace {

struct Walk {
    const void *fdt;
    const char *model;
    int count;
};

bool CountSlot(void *ctx, int, const char *szName) {
    if (std::strncmp(szName, "pmp_slot", 8) == 0) ++static_cast<Walk *>(ctx)->count;
    return true;
}

bool FindModel(void *ctx, int node, const char *szName) {
    auto *w = static_cast<Walk *>(ctx);
    if (std::strcmp(szName, w->model) != 0) return true;
    bren::ebox::ForEachChild(w->fdt, node, CountSlot, w);
    return false;
}

}  // namespace

int BRENEBoxUnitMaxDiskCountGet(const char *szModel, int *pCount) {
    if (!szModel || !pCount) {
        BLOG_ERR("Bad paramter");
        return -1;
    }
    bren::ebox::ModelBlob blob = bren::ebox::ModelRead();
    if (!blob) return -1;
    Walk w = {blob.get(), szModel, 0};
    bren::ebox::ForEachChild(blob.get(), 0, FindModel, &w);
    *pCount = w.count;
    return 0;
}
