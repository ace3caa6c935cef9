#include "core/error.h"
#include "ebox/ebox_internal.h"

static uint32_t DisableBit(uint32_t word, int disable) { return disable ? word | 0x8000u : word & ~0x8000u; }

int BRENEBox3826PowerBtnDisableSet(BRENEBoxHandle *h, int disable) {
    if (!h) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    const int err = bren::ebox::ErrorState(h);
    if (err < 0) return 0;
    if (err > 0) return 1;
    if (!h->IsPowerBtnDisabled) {
        BLIBC_SET_ERR(BLIBC_ERR_NOT_PROVIDED);
        return 0;
    }
    const int current = h->IsPowerBtnDisabled(h);
    if (current == -1) return 0;
    if (current == disable) return 1;
    int errCode = 0;
    const int ret = bren::ebox::Locked3826Update(h, DisableBit, disable, &errCode);
    if (errCode) BLIBC_SET_ERR(errCode);
    return ret;
}
