#include "core/log.h"
#include "ebox/ebox_internal.h"

static uint32_t FanBits(uint32_t word, int level) {
    word &= ~0x420u;
    if (level == 1) return word | 0x420u;
    if (level <= 4) return word | 0x400u;
    if (level == 5) return word | 0x20u;
    return word;
}

int BRENEBox3xxxFanControl(BRENEBoxHandle *h, int level) {
    if (!h) return 0;
    const int err = bren::ebox::ErrorState(h);
    if (err < 0) return 0;
    if (err > 0) return 1;
    if (level < 1 || level > 9) {
        BLOG_ERR("Unsupport fan control");
        return 0;
    }
    return bren::ebox::Locked3xxxUpdate(h, FanBits, level);
}
