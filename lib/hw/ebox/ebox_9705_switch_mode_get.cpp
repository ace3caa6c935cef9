#include "core/error.h"
#include "ebox/ebox_internal.h"

int BRENEBox9705SwitchModeGet(BRENEBoxHandle *h) {
    if (!h) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    const int err = bren::ebox::ErrorState(h);
    if (err < 0) {
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
        return -1;
    }
    if (err > 0) return -2;
    uint32_t value = 0;
    if (!BRENEBoxGpioInfoGet(19, h, &value, 1)) {
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
        return -1;
    }
    return static_cast<int>((value >> 0) & 1u);
}
