#include <sys/file.h>

#include <cstdio>

#include "ha/ha.h"
#include "ha/util.h"

int HAResourceUnlock(FILE **pHandle) {
    if (!pHandle || !*pHandle) return -1;
    // Closing releases the lock too; the stream is closed whatever flock says.
    if (::flock(fileno(*pHandle), LOCK_UN) != 0) {
        HA_LOG(ERROR, "ha_resource_lock", "failed to unlock, errno=%m");
    }
    std::fclose(*pHandle);
    *pHandle = nullptr;
    return 0;
}
