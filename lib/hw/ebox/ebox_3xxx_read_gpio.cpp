#include "core/error.h"
#include "ebox/ebox_internal.h"

int BRENEBox3xxxReadGpio(BRENEBoxHandle *h, uint32_t selector, uint32_t *pValue) {
    if (selector == 0 || !pValue || !h) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    const uint32_t word = h->GpioIndexMap ? h->GpioIndexMap(h, selector) : selector;
    if (!bren::ebox::gGpioPort.write(h, word)) {
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
        return 0;
    }
    if (!bren::ebox::gGpioPort.read(h, pValue)) {
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
        return 0;
    }
    return 1;
}
