#include "hw/disk_compatibility.h"

int BRENDiskCompatibilityDbPathGetDefault(const char *szDisk, char *szOut, int cbOut) {
    return BRENDiskCompatibilityDbPathGet(szDisk, BREN_DISK_COMPAT_DB_DIR, szOut, cbOut);
}
