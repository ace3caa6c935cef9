#include "hw/ebox.h"

int BRENEBoxUnitWhichFanErr(BRENEBoxHandle *h, const uint32_t *pStatus) {
    BRENEBoxHandle *chip = h ? h->pNext : nullptr;
    if (!chip || !chip->WhichFanErr) return -1;
    return chip->WhichFanErr(chip, pStatus);
}
