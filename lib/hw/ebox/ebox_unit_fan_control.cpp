#include "hw/ebox.h"

int BRENEBoxUnitFanControl(BRENEBoxHandle *h, int level) {
    BRENEBoxHandle *chip = h ? h->pNext : nullptr;
    if (!chip || !chip->FanControl) return 0;
    return chip->FanControl(chip, level);
}
