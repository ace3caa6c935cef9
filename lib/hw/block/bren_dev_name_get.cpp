#include <cstring>

#include "core/error.h"
#include "core/log.h"
#include "hw/block.h"
#include "block/block_internal.h"

int BRENDevNameGet(const char *szPath, char *szDevName, int cbDevName) {
    if (!szPath || !szDevName || cbDevName < 1) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    if (static_cast<size_t>(cbDevName) <= std::strlen(szPath)) {
        BLOG_ERR("cbDevName should be longer than string length of szPath");
        BLIBC_SET_ERR(BLIBC_ERR_BUFFER_SMALL);
        return -1;
    }
    const char *szName = bren::block::SkipDevPrefix(szPath);
    int part = 0;
    if (BRENDevPartition(szName, szDevName, cbDevName, &part) < 0) {
        BLOG_ERR("Failed to remove the partion number of %s", szPath);
        return -1;
    }
    return 0;
}
