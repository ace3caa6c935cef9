#include "core/error.h"
#include "ebox/ebox_internal.h"

static uint32_t AllDiskLeds(uint32_t data, int on) { return on ? data | 0x1Fu : data & ~0x1Fu; }

int BRENEBox9705LedDiskStatusAllControl(BRENEBoxHandle *h, int state) {
    if (!h) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    const int err = bren::ebox::ErrorState(h);
    if (err < 0) return 0;
    if (err > 0) return 1;
    uint32_t mapped = 0;
    if (const int code = bren::ebox::Map9705(h, 17, &mapped)) {
        BLIBC_SET_ERR(code);
        return 0;
    }
    if (state != 3 && state != 4) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    int errCode = 0;
    const int ret = bren::ebox::Locked9705Update(h, 17, mapped, AllDiskLeds, state == 4, &errCode);
    if (errCode) BLIBC_SET_ERR(errCode);
    return ret;
}
