#include "core/error.h"
#include "core/proc.h"

int BLIBCProcIsProcAlive(const char *szName) {
    if (!szName) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    return BLIBCProcPs(szName, nullptr, 0) == 1 ? 1 : 0;
}
