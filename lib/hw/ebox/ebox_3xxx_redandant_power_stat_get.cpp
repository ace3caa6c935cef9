#include "core/log.h"
#include "ebox/ebox_internal.h"

int BRENEBox3xxxRedundantPowerStatGet(BRENEBoxHandle *h, uint32_t *pMask) {
    if (!h || !pMask) return -1;
    *pMask = 0;
    const int err = bren::ebox::ErrorState(h);
    if (err < 0) return -1;
    if (err > 0) return 255;
    uint32_t status = 0;
    if (!BRENEBoxGpioInfoGet(4, h, &status, 1)) return -1;
    if (!h->IsPowerOn) {
        BLOG_ERR("IsPowerOn is not implemented");
        return -1;
    }
    if (h->IsPowerOn(h, &status) == -1) return -1;
    int flagged = 0;
    if (status & 0x20u) {
        *pMask |= 0x1u;
        ++flagged;
    }
    if (status & 0x40u) {
        *pMask |= 0x2u;
        ++flagged;
    }
    return flagged;
}
