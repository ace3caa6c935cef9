#include "core/log.h"
#include "ebox/ebox_internal.h"

static uint32_t AllDiskLeds(uint32_t word, int on) { return on ? word | 0x1Fu : word & ~0x1Fu; }

int BRENEBox3xxxLedDiskStatusAllControl(BRENEBoxHandle *h, int state) {
    if (!h) return 0;
    const int err = bren::ebox::ErrorState(h);
    if (err < 0) return 0;
    if (err > 0) return 1;
    if (state != 3 && state != 4) {
        BLOG_ERR("Unsupport disk status led control");
        return 0;
    }
    return bren::ebox::Locked3xxxUpdate(h, AllDiskLeds, state == 4);
}
