#include "core/conf.h"

int BLIBCSupportBlockM2Sata() {
    static int s_cache = -1;
    if (s_cache < 0) s_cache = BLIBCConfKeyIsYes("blockm2sata");
    return s_cache;
}
