#include "hw/ebox.h"

int BRENEBoxUnitLedRaidReadyControl(BRENEBoxHandle *h, int state) {
    BRENEBoxHandle *chip = h ? h->pNext : nullptr;
    if (!chip || !chip->LedRaidReadyControl) return 0;
    return chip->LedRaidReadyControl(chip, state);
}
