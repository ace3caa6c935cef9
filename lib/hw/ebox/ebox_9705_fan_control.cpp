#include "core/error.h"
#include "ebox/ebox_internal.h"

static uint32_t FanBits(uint32_t data, int level) {
    // Writing GPIO 20 never presses the power button.
    data &= ~0x13u;
    if (level == 1) return data | 0x3u;
    if (level <= 4) return data | 0x2u;
    if (level == 5) return data | 0x1u;
    return data;
}

int BRENEBox9705FanControl(BRENEBoxHandle *h, int level) {
    if (const int ret = bren::ebox::Check9705(h, 1); ret >= 0) return ret;
    uint32_t mapped = 0;
    if (!bren::ebox::Mapped9705(h, 20, &mapped)) return 0;
    if (level < 1 || level > 9) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    return bren::ebox::Update9705(h, 20, mapped, FanBits, level);
}
