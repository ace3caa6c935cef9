#include "hw/ebox.h"

int BRENEBoxUnitLedDiskStatusAllControl(BRENEBoxHandle *h, int state) {
    if (!h) return 0;
    int ret = 0;
    for (BRENEBoxHandle *chip = h->pNext; chip; chip = chip->pNext)
        if (chip->LedDiskStatusAllControl) ret = chip->LedDiskStatusAllControl(chip, state);
    return ret;
}
