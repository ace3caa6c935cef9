#include "ebox/ebox_internal.h"

int BRENEBox3xxxIsPowerOn(BRENEBoxHandle *h, const uint32_t *pStatus) {
    if (!h) return -1;
    const int err = bren::ebox::ErrorState(h);
    if (err < 0) return -1;
    if (err > 0) return 1;
    uint32_t status = 0;
    if (pStatus)
        status = *pStatus;
    else if (!BRENEBoxGpioInfoGet(4, h, &status, 1))
        return -1;
    return (status & 0x2u) == 0 ? 1 : 0;
}
