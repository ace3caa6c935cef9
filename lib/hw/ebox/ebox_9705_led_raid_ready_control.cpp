#include "core/error.h"
#include "ebox/ebox_internal.h"

static uint32_t RaidReadyBits(uint32_t data, int code) {
    // Writing GPIO 20 never presses the power button.
    return (data & ~0x1Cu) | (static_cast<uint32_t>(code) << 2);
}

int BRENEBox9705LedRaidReadyControl(BRENEBoxHandle *h, int state) {
    if (const int ret = bren::ebox::Check9705(h, 1); ret >= 0) return ret;
    uint32_t mapped = 0;
    if (!bren::ebox::Mapped9705(h, 20, &mapped)) return 0;
    int code;
    switch (state) {
    case 0: code = 0; break;
    case 1: code = 1; break;
    case 2: code = 2; break;
    case 5: code = 3; break;
    default: BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM); return 0;
    }
    return bren::ebox::Update9705(h, 20, mapped, RaidReadyBits, code);
}
