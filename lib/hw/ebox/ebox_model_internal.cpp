#include <libfdt.h>
#include <syslog.h>

#include "ebox/ebox_internal.h"
#include "hw/slot.h"

namespace bren::ebox {

ModelBlob ModelRead(const char *szFile, int line) {
    ModelBlob blob(utilfdt_read(BREN_MODEL_DTB));
    if (!blob) syslog(LOG_ERR, "%s:%d fail to read %s", szFile, line, BREN_MODEL_DTB);
    return blob;
}

void ForEachChild(const void *pFdt, int parent, bool (*fn)(void *ctx, int node, const char *szName), void *ctx,
                  const char *szFile, int line) {
    for (int node = fdt_first_subnode(pFdt, parent); node >= 0; node = fdt_next_subnode(pFdt, node)) {
        char szName[32];
        if (BRENFdtNameGet(szName, sizeof szName, pFdt, node) < 0) {
            syslog(LOG_ERR, "%s:%d Failed to get fdt name.\n", szFile, line);
            continue;
        }
        if (!fn(ctx, node, szName)) return;
    }
}

}  // namespace bren::ebox
