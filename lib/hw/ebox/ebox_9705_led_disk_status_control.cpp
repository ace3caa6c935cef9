#include "core/error.h"
#include "ebox/ebox_internal.h"

static uint32_t DiskLedBit(uint32_t data, int arg) {
    const uint32_t bit = 1u << (arg >> 1);
    return (arg & 1) ? data | bit : data & ~bit;
}

int BRENEBox9705LedDiskStatusControl(BRENEBoxHandle *h, int state, uint32_t index) {
    if (!h || index > 4) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    const int err = bren::ebox::ErrorState(h);
    if (err < 0) {
        BLIBC_SET_ERR(BLIBC_ERR_NOT_PROVIDED);
        return 0;
    }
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
    const int arg = static_cast<int>(index << 1) | (state == 4 ? 1 : 0);
    const int ret = bren::ebox::Locked9705Update(h, 17, mapped, DiskLedBit, arg, &errCode);
    if (errCode) BLIBC_SET_ERR(errCode);
    return ret;
}
