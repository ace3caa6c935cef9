#include "core/list.h"
#include "core/log.h"
#include "core/util.h"
#include "external/external_internal.h"
#include "hw/disk.h"
#include "hw/nvme.h"
#include "hw/sata.h"

int BRENExternalInternalDiskEnum(SzList **ppNames) {
    if (!ppNames || !*ppNames) {
        BLOG_ERR("device name list can not be NULL");
        return -1;
    }
    SzList *pFound = BLIBCSzListAlloc(1024);
    if (!pFound) return -1;
    bren::ScopeExit freeFound([&pFound] { BLIBCSzListFree(pFound); });
    if (BRENExternalDiskPortEnum(BREN_PORT_INTERNAL, &pFound) != 0) {
        BLOG_ERR("Fail to enumerate the internal disks");
        return -1;
    }
    const bool pushed = bren::external::PushKept(pFound, ppNames, [](const char *sz) {
        return BRENSataDevIsM2Card(sz) != 1 && !BRENNVMeCheckSupportNVMeSSD(sz);
    });
    return pushed ? 0 : -1;
}
