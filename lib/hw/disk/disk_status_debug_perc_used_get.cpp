#include "disk/disk_internal.h"
#include "hw/disk.h"

int BRENDiskStatusDebugPercUsedGet(const char *szPath, int32_t *pValue) {
    return bren::disk::StatusDebugIntGet(szPath, "perc_used", pValue);
}
