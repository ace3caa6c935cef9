#include "core/error.h"
#include "ebox/ebox_internal.h"

static uint32_t DisableBit(uint32_t data, int disable) {
    // Writing GPIO 20 never presses the power button.
    data &= ~0x30u;
    return disable ? data | 0x20u : data;
}

int BRENEBox9705PowerBtnDisableSet(BRENEBoxHandle *h, int disable) {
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
    if (!h->IsPowerBtnDisabled) {
        BLIBC_SET_ERR(BLIBC_ERR_NOT_PROVIDED);
        return 0;
    }
    const int current = h->IsPowerBtnDisabled(h);
    if (current == -1) {
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
        return 0;
    }
    if (current == disable) return 1;
    int errCode = 0;
    const int ret = bren::ebox::Locked9705Update(h, 20, mapped, DisableBit, disable, &errCode);
    if (errCode) BLIBC_SET_ERR(errCode);
    return ret;
}
