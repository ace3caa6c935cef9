#include "disk/disk_internal.h"
#include "hw/disk.h"

int BRENDiskStatusDebugTempGet(const char *szPath, int32_t *pValue) {
    return bren::disk::StatusDebugIntGet(szPath, "temp", pValue);
}
