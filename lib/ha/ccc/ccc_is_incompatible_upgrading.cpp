#include "ccc/ccc_internal.h"
#include "core/file.h"
#include "core/privilege.h"
#include "ha/ccc.h"

int CCCIsIncompatibleUpgrading() {
    BLIBCPrivilegeState state;
    ENTERCriticalSection(&state);
    const int upgrading = BLIBCFileIsRegular(CCC_INCOMPATIBLE_UPGRADING) == 1 ? 1 : 0;
    LEAVECriticalSection(&state);
    return upgrading;
}
