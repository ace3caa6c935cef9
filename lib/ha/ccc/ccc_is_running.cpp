#include "ccc/ccc_internal.h"
#include "core/file.h"
#include "core/privilege.h"
#include "ha/ccc.h"

int CCCIsRunning() {
    // The package's state folder is root's; a caller running with lowered
    // ids must still see it.
    BLIBCPrivilegeState state;
    ENTERCriticalSection(&state);
    const int running = BLIBCFileCheckKeyValue(CCC_INFO_CONF, "runccc", "yes", 0) == 1 ? 1 : 0;
    LEAVECriticalSection(&state);
    return running;
}
