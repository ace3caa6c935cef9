#include "core/error.h"
#include "ebox/ebox_internal.h"

static uint32_t DisableBit(uint32_t data, int disable) {
    // Writing GPIO 20 never presses the power button.
    data &= ~0x30u;
    return disable ? data | 0x20u : data;
}

int BRENEBox9705PowerBtnDisableSet(BRENEBoxHandle *h, int disable) {
    if (const int ret = bren::ebox::Check9705(h, 1); ret >= 0) return ret;
    uint32_t mapped = 0;
    if (!bren::ebox::Mapped9705(h, 20, &mapped)) return 0;
    if (!h->IsPowerBtnDisabled) {
        BLIBC_SET_ERR(BLIBC_ERR_NOT_PROVIDED);
        return 0;
    }
    const int current = h->IsPowerBtnDisabled(h);
    if (current == -1) {
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
        return 0;
    }
    if (current == disable) return 1;
    return bren::ebox::Update9705(h, 20, mapped, DisableBit, disable);
}
