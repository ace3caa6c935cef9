#include <unistd.h>

#include "core/error.h"
#include "ebox/ebox_internal.h"

int BRENEBox9705PsuBuzzerMute(BRENEBoxHandle *h) {
    if (const int ret = bren::ebox::Check9705(h, 1); ret >= 0) return ret;
    uint32_t mapped = 0;
    if (!bren::ebox::Mapped9705(h, 17, &mapped)) return 0;
    int errCode = 0;
    if (!bren::ebox::LockTake(h, &errCode)) {
        BLIBC_SET_ERR(errCode);
        return 0;
    }
    uint32_t value = 0;
    int ret = 0;
    if (!BRENEBoxGpioInfoGet(17, h, &value, 0)) {
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
    } else {
        // The mute line acts on a short high pulse.
        const uint32_t low = mapped | (value & 0xFFu & ~0x20u);
        const uint32_t words[] = {low, low | 0x20u, low};
        ret = 1;
        for (int i = 0; i < 3 && ret; ++i) {
            if (i > 0) ::usleep(10);
            ret = BRENEBoxGpioInfoSet(h, words[i], 0);
        }
        if (!ret) BLIBC_SET_ERR(BLIBC_ERR_CHILD);
    }
    bren::ebox::LockGive(h, &errCode);
    if (errCode) BLIBC_SET_ERR(errCode);
    return ret;
}
