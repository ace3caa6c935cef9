#include "core/error.h"
#include "hw/ebox.h"

int BRENEBoxUnitSwitchModeGet(BRENEBoxHandle *h) {
    if (!h) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    BRENEBoxHandle *chip = h->pNext;
    if (!chip || !chip->SwitchModeGet) return -1;
    return chip->SwitchModeGet(chip);
}
