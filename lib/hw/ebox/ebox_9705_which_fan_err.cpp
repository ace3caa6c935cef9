#include "core/error.h"
#include "ebox/ebox_internal.h"

int BRENEBox9705WhichFanErr(BRENEBoxHandle *h, const uint32_t *) {
    if (!h) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    const int err = bren::ebox::ErrorState(h);
    if (err < 0) {
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
        return -1;
    }
    if (err > 0) return 0;
    if (!h->IsPowerOn) {
        BLIBC_SET_ERR(BLIBC_ERR_NOT_PROVIDED);
        return -1;
    }
    if (h->IsPowerOn(h, nullptr) <= 0) return 0;
    if (!h->FanCountGet) {
        BLIBC_SET_ERR(BLIBC_ERR_NOT_PROVIDED);
        return -1;
    }
    int fans = h->FanCountGet(h);
    if (fans <= 0) return fans;
    if (fans > 31) fans = 31;
    uint32_t value = 0;
    if (!BRENEBoxGpioInfoGet(18, h, &value, 1)) {
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
        return -1;
    }
    return static_cast<int>(value & ((1u << fans) - 1u));
}
