#include "core/conf.h"

int BLIBCSupportNvme() {
    static int s_cache = -1;
    if (s_cache < 0) s_cache = BLIBCConfKeyIsYes("supportnvme");
    return s_cache;
}
