#include "core/error.h"
#include "ebox/ebox_internal.h"

static uint32_t DiskLedBit(uint32_t data, int arg) {
    const uint32_t bit = 1u << (arg >> 1);
    return (arg & 1) ? data | bit : data & ~bit;
}

int BRENEBox9705LedDiskStatusControl(BRENEBoxHandle *h, int state, uint32_t index) {
    if (const int ret = bren::ebox::Check9705(h, 1, index > 4, BLIBC_ERR_NOT_PROVIDED); ret >= 0) return ret;
    uint32_t mapped = 0;
    if (!bren::ebox::Mapped9705(h, 17, &mapped)) return 0;
    if (state != 3 && state != 4) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    const int arg = static_cast<int>(index << 1) | (state == 4 ? 1 : 0);
    return bren::ebox::Update9705(h, 17, mapped, DiskLedBit, arg);
}
