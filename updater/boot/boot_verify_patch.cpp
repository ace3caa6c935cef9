#include <syslog.h>

#include "boot/boot.h"
#include "core/cksum.h"

int BRENBootVerifyPatch(const char *szDir) {
    if (BLIBCCksumCheck(szDir) != 0) {
        syslog(LOG_ERR, "%s(%d): fail to copy checksum file.", __func__, __LINE__);
        return -1;
    }
    return 0;
}
