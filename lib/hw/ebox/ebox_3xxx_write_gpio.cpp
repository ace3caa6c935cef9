#include "core/error.h"
#include "ebox/ebox_internal.h"

int BRENEBox3xxxWriteGpio(BRENEBoxHandle *h, uint32_t value) {
    if (!h) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    if (h->GpioValueMap) value = h->GpioValueMap(h, value);
    const uint32_t word = value | (h->GpioIndexMap ? h->GpioIndexMap(h, 0) : 0);
    if (!bren::ebox::gGpioPort.write(h, word)) {
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
        return 0;
    }
    return 1;
}
