#include "core/error.h"
#include "ebox/ebox_internal.h"

int BRENEBox9705IsPowerOn(BRENEBoxHandle *h, const uint32_t *) {
    if (!h) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    // The line settles slowly after a power change: the third reading counts.
    int result = -1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int err = bren::ebox::ErrorState(h);
        if (err < 0) {
            BLIBC_SET_ERR(BLIBC_ERR_CHILD);
            return result;
        }
        if (err > 0) return 1;
        uint32_t value = 0;
        if (!BRENEBoxGpioInfoGet(18, h, &value, 1)) {
            BLIBC_SET_ERR(BLIBC_ERR_CHILD);
            result = -1;
            continue;
        }
        result = (value >> 5) & 1;
    }
    return result;
}
