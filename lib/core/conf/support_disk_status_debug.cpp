#include "core/conf.h"

int BLIBCSupportDiskStatusDebug() {
    static int s_cache = -1;
    if (s_cache < 0) s_cache = BLIBCConfKeyIsYes("support_disk_status_debug");
    return s_cache;
}
