#include <unistd.h>

#include "core/error.h"
#include "core/log.h"
#include "ebox/ebox_internal.h"

namespace bren::ebox {

bool LockTake(BRENEBoxHandle *h, bool codes) {
    if (!h->Wait || h->Wait(h)) return true;
    if (codes)
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
    else
        BLOG_ERR("Wait fail");
    return false;
}

void LockGive(BRENEBoxHandle *h, bool codes) {
    if (!h->Signal || h->Signal(h)) return;
    if (codes)
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
    else
        BLOG_ERR("Signal fail");
}

namespace {

int Update3xxx(BRENEBoxHandle *h, uint32_t (*compute)(uint32_t, int), int arg, bool codes) {
    if (!LockTake(h, codes)) return 0;
    uint32_t word = 0;
    int ret = 0;
    if (BRENEBox3xxxAllInputInfoGet(h, &word)) ret = BRENEBoxGpioInfoSet(h, compute(word, arg), 0);
    LockGive(h, codes);
    return ret;
}

}  // namespace

int Locked3xxxUpdate(BRENEBoxHandle *h, uint32_t (*compute)(uint32_t, int), int arg) {
    return Update3xxx(h, compute, arg, false);
}

int Locked3826Update(BRENEBoxHandle *h, uint32_t (*compute)(uint32_t, int), int arg) {
    return Update3xxx(h, compute, arg, true);
}

bool Map9705(BRENEBoxHandle *h, uint32_t gpio, uint32_t *pMapped) {
    if (!h->GpioIndexMap) {
        BLIBC_SET_ERR(BLIBC_ERR_NOT_PROVIDED);
        return false;
    }
    *pMapped = h->GpioIndexMap(h, gpio);
    if (*pMapped == 0xFF) {
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
        return false;
    }
    return true;
}

int Locked9705Update(BRENEBoxHandle *h, uint32_t gpio, uint32_t mapped, uint32_t (*compute)(uint32_t, int), int arg) {
    if (!LockTake(h, true)) return 0;
    uint32_t value = 0;
    int ret = 0;
    if (!BRENEBoxGpioInfoGet(gpio, h, &value, 0)) {
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
    } else {
        // Only the data byte is the line's state; address and strobe bits are ours.
        ret = BRENEBoxGpioInfoSet(h, mapped | (compute(value & 0xFFu, arg) & 0xFFu), 0);
        if (!ret) BLIBC_SET_ERR(BLIBC_ERR_CHILD);
    }
    LockGive(h, true);
    return ret;
}

int LockedPulse(BRENEBoxHandle *h, const uint32_t *words, const unsigned *pausesUs, int n, bool lockErrors) {
    if (!LockTake(h, lockErrors)) return 0;
    int ret = 1;
    for (int i = 0; i < n; ++i) {
        if (i > 0) ::usleep(pausesUs[i - 1]);
        if (!BRENEBoxGpioInfoSet(h, words[i], 0)) {
            if (lockErrors) BLIBC_SET_ERR(BLIBC_ERR_CHILD);
            ret = 0;
            break;
        }
    }
    LockGive(h, lockErrors);
    return ret;
}

}  // namespace bren::ebox
