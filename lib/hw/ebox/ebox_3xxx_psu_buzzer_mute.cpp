#include <unistd.h>

#include "ebox/ebox_internal.h"

int BRENEBox3xxxPsuBuzzerMute(BRENEBoxHandle *h) {
    if (!h) return 0;
    const int err = bren::ebox::ErrorState(h);
    if (err < 0) return 0;
    if (err > 0) return 1;
    if (!bren::ebox::LockTake(h, nullptr)) return 0;
    uint32_t word = 0;
    int ret = 0;
    if (BRENEBox3xxxAllInputInfoGet(h, &word)) {
        // The mute line acts on a short high pulse.
        const uint32_t low = word & ~0x2000u;
        ret = BRENEBoxGpioInfoSet(h, low, 0);
        if (ret) {
            ::usleep(10);
            ret = BRENEBoxGpioInfoSet(h, low | 0x2000u, 0);
        }
        if (ret) {
            ::usleep(10);
            ret = BRENEBoxGpioInfoSet(h, low, 0);
        }
    }
    bren::ebox::LockGive(h, nullptr);
    return ret;
}
