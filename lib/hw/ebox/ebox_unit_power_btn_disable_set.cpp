#include "core/error.h"
#include "hw/ebox.h"

int BRENEBoxUnitPowerBtnDisableSet(BRENEBoxHandle *h, int disable) {
    if (!h) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    BRENEBoxHandle *chip = h->pNext;
    if (!chip || !chip->PowerBtnDisableSet) return 0;
    return chip->PowerBtnDisableSet(chip, disable);
}
