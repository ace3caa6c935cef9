#include "core/log.h"
#include "ebox/ebox_internal.h"

static uint32_t RaidReadyBits(uint32_t word, int state) {
    word &= ~0x1800u;
    if (state == 1) word |= 0x800u;
    if (state == 2) word |= 0x1000u;
    return word;
}

int BRENEBox3xxxLedRaidReadyControl(BRENEBoxHandle *h, int state) {
    if (!h) return 0;
    const int err = bren::ebox::ErrorState(h);
    if (err < 0) return 0;
    if (err > 0) return 1;
    if (state < 0 || state > 2) {
        BLOG_ERR("Unsupport raid ready led control");
        return 0;
    }
    return bren::ebox::Locked3xxxUpdate(h, RaidReadyBits, state);
}
