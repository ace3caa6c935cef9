#include "core/log.h"
#include "ebox/ebox_internal.h"

int BRENEBox3xxxFanSpeedGet(BRENEBoxHandle *h) {
    if (!h) return 1;
    const int err = bren::ebox::ErrorState(h);
    if (err < 0) return 1;
    if (err > 0) return 6;
    uint32_t status = 0;
    if (!BRENEBoxGpioInfoGet(4, h, &status, 1)) return 1;
    if (!h->IsPowerOn) {
        BLOG_ERR("IsPowerOn is not implemented");
        return 1;
    }
    if (h->IsPowerOn(h, &status) != 1) return 1;
    if (status & 0x1u) return 1;
    if (status & 0x8u) return 4;
    return 6;
}
