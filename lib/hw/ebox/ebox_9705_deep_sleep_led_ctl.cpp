#include "core/error.h"
#include "ebox/ebox_internal.h"

// The deep-sleep LED is lit by a high line.
static uint32_t LineBit(uint32_t data, int on) { return on ? data | 0x80u : data & ~0x80u; }

int BRENEBox9705DeepSleepLedCtl(BRENEBoxHandle *h, int on) {
    if (!h) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    const int err = bren::ebox::ErrorState(h);
    if (err < 0) {
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
        return 0;
    }
    // While the host recovers, the unit is not put to sleep or lit.
    if (err > 0) return 0;
    uint32_t mapped = 0;
    if (const int code = bren::ebox::Map9705(h, 17, &mapped)) {
        BLIBC_SET_ERR(code);
        return 0;
    }
    int errCode = 0;
    const int ret = bren::ebox::Locked9705Update(h, 17, mapped, LineBit, on, &errCode);
    if (errCode) BLIBC_SET_ERR(errCode);
    return ret;
}
