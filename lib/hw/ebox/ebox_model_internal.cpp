#include <libfdt.h>

#include "core/log.h"
#include "ebox/ebox_internal.h"
#include "hw/slot.h"

namespace bren::ebox {

ModelBlob ModelRead() {
    ModelBlob blob(utilfdt_read(BREN_MODEL_DTB));
    if (!blob) BLOG_ERR("fail to read %s", BREN_MODEL_DTB);
    return blob;
}

void ForEachChild(const void *pFdt, int parent, bool (*fn)(void *ctx, int node, const char *szName), void *ctx) {
    for (int node = fdt_first_subnode(pFdt, parent); node >= 0; node = fdt_next_subnode(pFdt, node)) {
        char szName[32];
        if (BRENFdtNameGet(szName, sizeof szName, pFdt, node) < 0) {
            BLOG_ERR("Failed to get fdt name.\n");
            continue;
        }
        if (!fn(ctx, node, szName)) return;
    }
}

}  // namespace bren::ebox
