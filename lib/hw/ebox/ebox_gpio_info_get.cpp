#include "core/log.h"
#include "hw/ebox.h"

static int ReadSlot(uint32_t selector, BRENEBoxHandle *h, uint32_t *pValue) {
    return h->GpioRead ? h->GpioRead(h, selector, pValue) : 1;
}

int BRENEBoxGpioInfoGet(uint32_t selector, BRENEBoxHandle *h, uint32_t *pValue, int bLock) {
    if (selector == 0 || !pValue || !h) return 0;
    if (!bLock) return ReadSlot(selector, h, pValue) ? 1 : 0;
    if (h->Wait && !h->Wait(h)) {
        BLOG_ERR("Wait fail");
        return 0;
    }
    const int ret = ReadSlot(selector, h, pValue) ? 1 : 0;
    if (h->Signal && !h->Signal(h)) BLOG_ERR("Signal fail");
    return ret;
}
