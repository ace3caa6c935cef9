#include "core/error.h"
#include "hw/ebox.h"

int BRENEBoxUnitIsPowerBtnDisabled(BRENEBoxHandle *h) {
    if (!h) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    BRENEBoxHandle *chip = h->pNext;
    if (!chip || !chip->IsPowerBtnDisabled) return 0;
    return chip->IsPowerBtnDisabled(chip);
}
