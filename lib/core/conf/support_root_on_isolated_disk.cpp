#include "core/conf.h"

int BLIBCSupportRootOnIsolatedDisk() {
    static int s_cache = -1;
    if (s_cache < 0) s_cache = BLIBCConfKeyIsYes("root_on_isolated_disk");
    return s_cache;
}
