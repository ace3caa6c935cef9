#include "hw/ebox.h"

int BRENEBoxUnitWriteGpio(BRENEBoxHandle *h, uint32_t value) {
    BRENEBoxHandle *chip = h ? h->pNext : nullptr;
    if (!chip || !chip->GpioWrite) return 0;
    return chip->GpioWrite(chip, value);
}
