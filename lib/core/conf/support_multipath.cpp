#include "core/conf.h"

int BLIBCSupportMultipath() {
    static int s_cache = -1;
    if (s_cache < 0) s_cache = BLIBCConfKeyIsYes("support_multipath");
    return s_cache;
}
