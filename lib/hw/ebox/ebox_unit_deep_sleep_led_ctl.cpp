#include "core/error.h"
#include "hw/ebox.h"

int BRENEBoxUnitDeepSleepLedCtl(BRENEBoxHandle *h, int on) {
    if (!h) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    BRENEBoxHandle *chip = h->pNext;
    if (!chip || !chip->DeepSleepLedCtl) return 1;
    return chip->DeepSleepLedCtl(chip, on);
}
