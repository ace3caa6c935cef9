#include <cstring>

#include "core/log.h"
#include "core/util.h"
#include "hw/block.h"
#include "hw/nvme.h"

int BRENNVMeSlotInfoGet(const char *szPath, NVME_SLOT *pSlot) {
    if (!szPath || !pSlot) {
        BLOG_ERR("Bad paramter");
        return -1;
    }
    char szName[4096];
    if (BRENNVMeDevNameGet(szPath, szName, sizeof szName) != 0) {
        BLOG_ERR("Can't get the device name");
        return -1;
    }
    NVME_SPEC spec{};
    bren::ScopeExit freeList([&spec] { BRENNVMeSlotListFree(spec.pSlot); });
    if (BRENNVMeModelSpecGet(&spec, szName) != 0) {
        BLOG_ERR("Failed to get model specification");
        return -1;
    }
    char szPciePath[4096];
    if (BRENBlockInfoGet("pciepath", szPciePath, sizeof szPciePath, szName) != 0) {
        BLOG_ERR("Failed to get block info");
        return -1;
    }
    for (const NVME_SLOT *p = spec.pSlot; p; p = p->pNext) {
        // An empty location would match every path.
        if (p->szLocation[0] == '\0' || !std::strstr(szPciePath, p->szLocation)) continue;
        *pSlot = *p;
        pSlot->pNext = nullptr;
        return 0;
    }
    BLOG_ERR("Failed to find slot info");
    return -1;
}
