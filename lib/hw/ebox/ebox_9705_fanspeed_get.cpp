#include "core/error.h"
#include "ebox/ebox_internal.h"

int BRENEBox9705FanSpeedGet(BRENEBoxHandle *h) {
    if (!h) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 1;
    }
    const int err = bren::ebox::ErrorState(h);
    if (err < 0) return 1;
    if (err > 0) return 6;
    if (!h->IsPowerOn) {
        BLIBC_SET_ERR(BLIBC_ERR_NOT_PROVIDED);
        return 1;
    }
    if (h->IsPowerOn(h, nullptr) <= 0) return 1;
    if (!h->WhichFanErr) {
        BLIBC_SET_ERR(BLIBC_ERR_NOT_PROVIDED);
        return 1;
    }
    if (h->WhichFanErr(h, nullptr) != 0) return 1;
    uint32_t value = 0;
    if (!BRENEBoxGpioInfoGet(20, h, &value, 1)) return 1;
    static const int kLevel[4] = {6, 5, 4, 1};
    return kLevel[value & 0x3u];
}
