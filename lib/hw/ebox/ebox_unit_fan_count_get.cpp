#include "hw/ebox.h"

int BRENEBoxUnitFanCountGet(BRENEBoxHandle *h) {
    BRENEBoxHandle *chip = h ? h->pNext : nullptr;
    if (!chip || !chip->FanCountGet) return -1;
    return chip->FanCountGet(chip);
}
