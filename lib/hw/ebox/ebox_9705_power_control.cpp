#include "core/error.h"
#include "ebox/ebox_internal.h"

int BRENEBox9705PowerControl(BRENEBoxHandle *h, int on) {
    if (const int ret = bren::ebox::Check9705(h, 1); ret >= 0) return ret;
    if (!h->IsPowerOn) {
        BLIBC_SET_ERR(BLIBC_ERR_NOT_PROVIDED);
        return 0;
    }
    const int state = h->IsPowerOn(h, nullptr);
    if (state == -1) {
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
        return 0;
    }
    // A press toggles the unit: pressing when it is already so would undo it.
    if (state == on) return 0;
    uint32_t mapped = 0;
    if (!bren::ebox::Mapped9705(h, 20, &mapped)) return 0;
    const uint32_t words[] = {mapped | 0x10u, mapped};
    const unsigned hold[] = {on ? 5000u : 7000000u};
    int errCode = 0;
    const int ret = bren::ebox::LockedPulse(h, words, hold, 2, &errCode);
    if (errCode) BLIBC_SET_ERR(errCode);
    return ret;
}
