#include <unistd.h>

#include "ebox/ebox_internal.h"

int BRENEBox3xxxFanErrGet(BRENEBoxHandle *h, const uint32_t *pStatus) {
    if (!h) return -1;
    const int err = bren::ebox::ErrorState(h);
    if (err < 0) return -1;
    if (err > 0) return 0;
    // A fan that stalls for a moment is not a fault: three looks, 100 ms apart.
    for (int attempt = 0; attempt < 3; ++attempt) {
        uint32_t status = 0;
        if (pStatus)
            status = *pStatus;
        else if (!BRENEBoxGpioInfoGet(4, h, &status, 1))
            return attempt == 0 ? -1 : 0;
        if ((status & 0x3u) == 0x1u) return 1;
        ::usleep(100 * 1000);
    }
    return 0;
}
