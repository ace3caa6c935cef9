#include <cstring>

#include "core/file.h"
#include "core/list.h"
#include "core/str.h"
#include "ebox/ebox_internal.h"

int BRENEBoxHostInfoFill(BRENEBoxHostInfo *pInfo) {
    if (!pInfo) return 0;
    BRENEBoxHandle *h = &pInfo->handle;
    char buf[512] = {0};
    if (!h->VendorIdGet || !h->VendorIdGet(h, buf, sizeof buf)) return 0;
    bren::ebox::CopyCut(pInfo->szVendorId, buf, sizeof pInfo->szVendorId);
    std::memset(buf, 0, sizeof buf);
    if (!h->DeviceIdGet || !h->DeviceIdGet(h, buf, sizeof buf)) return 0;
    bren::ebox::CopyCut(pInfo->szDeviceId, buf, sizeof pInfo->szDeviceId);
    if (!pInfo->pslDisk) pInfo->pslDisk = BLIBCSzListAlloc(512);
    if (!pInfo->pslDisk) return 0;
    std::memset(buf, 0, sizeof buf);
    if (!h->DiskPathGet || !h->DiskPathGet(h, buf, sizeof buf)) return 0;
    if (buf[0] != '\0' && BLIBCStrTok(buf, ",", &pInfo->pslDisk) < 0) return 0;
    char deep[32] = {0};
    if (BLIBCFileGetKeyValue(h->szInfoPath, "deepsleep_support", deep, sizeof deep, 0) <= 0) deep[0] = '\0';
    pInfo->bDeepSleep = std::strcmp(deep, "yes") == 0 ? 1 : 0;
    return 1;
}
