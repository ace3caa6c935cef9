#include <cstring>

#include "core/error.h"
#include "core/util.h"
#include "hw/system.h"

int BRENHwVersionGet(char *szBuf, int32_t cbBuf) {
    if (!szBuf || cbBuf < 1) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    bren::UniqueFile fp(std::fopen(BREN_HW_VERSION_ENTRY, "r"));
    if (!fp) {
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return -1;
    }
    std::memset(szBuf, 0, static_cast<size_t>(cbBuf));
    if (!std::fgets(szBuf, cbBuf, fp.get())) {
        BLIBC_SET_ERR(BLIBC_ERR_READ);
        return -1;
    }
    if (char *szJ = std::strstr(szBuf, "-j")) *szJ = '\0';
    return 0;
}
