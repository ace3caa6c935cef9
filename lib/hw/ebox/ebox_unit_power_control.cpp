#include "hw/ebox.h"

int BRENEBoxUnitPowerControl(BRENEBoxHandle *h, int on) {
    BRENEBoxHandle *chip = h ? h->pNext : nullptr;
    if (!chip || !chip->PowerControl) return 0;
    return chip->PowerControl(chip, on);
}
