#include "core/cksum.h"
#include "core/error.h"

int BLIBCCksumCheck(const char *szDir) {
    if (!szDir || szDir[0] == '\0') return BLIBC_ERR_EMPTY_PATH;
    return BLIBCCksumCheckDir(szDir, 0);
}
