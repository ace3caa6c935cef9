#include "core/error.h"
#include "ebox/ebox_internal.h"

int BRENEBox9705RedundantPowerStatGet(BRENEBoxHandle *h, uint32_t *pMask) {
    if (!h || !pMask) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    *pMask = 0;
    const int err = bren::ebox::ErrorState(h);
    if (err < 0) {
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
        return -1;
    }
    if (err > 0) return 255;
    if (!h->IsPowerOn) {
        BLIBC_SET_ERR(BLIBC_ERR_NOT_PROVIDED);
        return -1;
    }
    const int on = h->IsPowerOn(h, nullptr);
    if (on <= 0) return on;
    uint32_t value = 0;
    if (!BRENEBoxGpioInfoGet(18, h, &value, 1)) return -1;
    int flagged = 0;
    if (value & 0x40u) {
        *pMask |= 0x1u;
        ++flagged;
    }
    if (value & 0x80u) {
        *pMask |= 0x2u;
        ++flagged;
    }
    return flagged;
}
