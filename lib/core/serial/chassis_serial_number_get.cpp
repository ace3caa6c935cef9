#include <cstdio>

#include "core/error.h"
#include "core/serial.h"
#include "core/str.h"
#include "core/util.h"

int BRENChassisSerialNumberGet(char *szBuf, int cbBuf) {
    if (!szBuf || cbBuf <= 0) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    // Anyone may plant a link or a FIFO in /tmp: neither is followed or
    // waited on.
    bren::UniqueFile fp(bren::FopenRegularNoFollow("/tmp/bren-chassis-serial-number", "r"));
    if (!fp) {
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return -1;
    }
    char serial[36] = {};
    if (!std::fgets(serial, sizeof serial, fp.get())) {
        BLIBC_SET_ERR(BLIBC_ERR_READ);
        return -1;
    }
    if (BLIBCStrTrimSpace(serial, nullptr) < 0) return -1;
    std::snprintf(szBuf, static_cast<size_t>(cbBuf), "%s", serial);
    return 0;
}
