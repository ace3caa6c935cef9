#include "core/error.h"
#include "hw/ebox.h"

int BRENEBoxUnitLedDiskLight(BRENEBoxHandle *h, int on) {
    if (!h) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    for (BRENEBoxHandle *chip = h->pNext; chip; chip = chip->pNext)
        if (chip->LedDiskLight && !chip->LedDiskLight(chip, on)) return 0;
    return 1;
}
