#include "core/error.h"
#include "ebox/ebox_internal.h"

static uint32_t RaidReadyBits(uint32_t data, int code) {
    // Writing GPIO 20 never presses the power button.
    return (data & ~0x1Cu) | (static_cast<uint32_t>(code) << 2);
}

int BRENEBox9705LedRaidReadyControl(BRENEBoxHandle *h, int state) {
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
    int code;
    switch (state) {
    case 0: code = 0; break;
    case 1: code = 1; break;
    case 2: code = 2; break;
    case 5: code = 3; break;
    default: BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM); return 0;
    }
    int errCode = 0;
    const int ret = bren::ebox::Locked9705Update(h, 20, mapped, RaidReadyBits, code, &errCode);
    if (errCode) BLIBC_SET_ERR(errCode);
    return ret;
}
