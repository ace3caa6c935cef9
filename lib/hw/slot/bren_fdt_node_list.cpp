#include <libfdt.h>
#include <syslog.h>

#include "slot/bren_slot_internal.h"
#include "core/list.h"
#include "hw/slot.h"

namespace bren::slot {

int NodeListOf(const void *pFdt, SzList **ppList) {
    if (!*ppList && !(*ppList = BLIBCSzListAlloc(512))) return -1;
    for (int node = fdt_first_subnode(pFdt, 0); node >= 0; node = fdt_next_subnode(pFdt, node)) {
        char szName[256];
        if (BRENFdtNameGet(szName, sizeof szName, pFdt, node) < 0) {
            syslog(LOG_ERR, "%s:%d %s(%d): Failed to get fdt name.", __FILE__, __LINE__, __FILE__, __LINE__);
            continue;
        }
        if (BLIBCSzListPush(ppList, szName) < 0) {
            syslog(LOG_ERR, "%s:%d %s(%d): Failed to push node %s.", __FILE__, __LINE__, __FILE__, __LINE__, szName);
        }
    }
    return 0;
}

}  // namespace bren::slot

int BRENFdtNodeList(SzList **ppList) {
    if (!ppList) {
        syslog(LOG_ERR, "%s:%d %s(%d): Invalid arguments!", __FILE__, __LINE__, __FILE__, __LINE__);
        return -1;
    }
    bren::slot::Blob fdt(utilfdt_read(BREN_MODEL_DTB));
    if (!fdt) {
        syslog(LOG_ERR, "%s:%d %s(%d): Failed to read %s", __FILE__, __LINE__, __FILE__, __LINE__, BREN_MODEL_DTB);
        return -1;
    }
    return bren::slot::NodeListOf(fdt.get(), ppList);
}
