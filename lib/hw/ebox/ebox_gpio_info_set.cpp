#include "core/log.h"
#include "hw/ebox.h"

static int WriteSlot(BRENEBoxHandle *h, uint32_t value) {
    if (!h->GpioWrite) return 1;
    if (!h->GpioWrite(h, value)) {
        BLOG_ERR("Write GPIO fail");
        return 0;
    }
    return 1;
}

int BRENEBoxGpioInfoSet(BRENEBoxHandle *h, uint32_t value, int bLock) {
    if (!h) return 0;
    if (!bLock) return WriteSlot(h, value);
    if (h->Wait && !h->Wait(h)) {
        BLOG_ERR("Wait fail");
        return 0;
    }
    const int ret = WriteSlot(h, value);
    if (h->Signal && !h->Signal(h)) BLOG_ERR("Signal fail");
    return ret;
}
