#include "disk/disk_internal.h"
#include "hw/disk.h"

int BRENDiskLocateHostGet(const char *szPath, char *szBuf, int32_t cbBuf, int32_t modelFallback) {
    return bren::disk::LocateHost(szPath, szBuf, cbBuf, modelFallback);
}
