#include "core/conf.h"

int BLIBCSupportSas() {
    static int s_cache = -1;
    if (s_cache < 0) s_cache = BLIBCConfKeyIsYes("supportsas");
    return s_cache;
}
