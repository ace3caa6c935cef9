#include "hw/ebox.h"

int BRENEBoxUnitIsPowerOn(BRENEBoxHandle *h, const uint32_t *pStatus) {
    BRENEBoxHandle *chip = h ? h->pNext : nullptr;
    if (!chip || !chip->IsPowerOn) return -1;
    return chip->IsPowerOn(chip, pStatus);
}
