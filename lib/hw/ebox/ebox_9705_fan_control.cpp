#include "core/error.h"
#include "ebox/ebox_internal.h"

static uint32_t FanBits(uint32_t data, int level) {
    // Writing GPIO 20 never presses the power button.
    data &= ~0x13u;
    if (level == 1) return data | 0x3u;
    if (level <= 4) return data | 0x2u;
    if (level == 5) return data | 0x1u;
    return data;
}

int BRENEBox9705FanControl(BRENEBoxHandle *h, int level) {
    if (!h) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    const int err = bren::ebox::ErrorState(h);
    if (err < 0) {
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
        return 0;
    }
    if (err > 0) return 1;
    uint32_t mapped = 0;
    if (const int code = bren::ebox::Map9705(h, 20, &mapped)) {
        BLIBC_SET_ERR(code);
        return 0;
    }
    if (level < 1 || level > 9) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    int errCode = 0;
    const int ret = bren::ebox::Locked9705Update(h, 20, mapped, FanBits, level, &errCode);
    if (errCode) BLIBC_SET_ERR(errCode);
    return ret;
}
