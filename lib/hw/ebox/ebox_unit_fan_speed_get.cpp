#include "hw/ebox.h"

int BRENEBoxUnitFanSpeedGet(BRENEBoxHandle *h) {
    BRENEBoxHandle *chip = h ? h->pNext : nullptr;
    if (!chip || !chip->FanSpeedGet) return 1;
    return chip->FanSpeedGet(chip);
}
