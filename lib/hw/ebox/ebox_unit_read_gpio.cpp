#include "hw/ebox.h"

int BRENEBoxUnitReadGpio(BRENEBoxHandle *h, uint32_t selector, uint32_t *pValue) {
    BRENEBoxHandle *chip = h ? h->pNext : nullptr;
    if (!chip || !chip->GpioRead) return 0;
    return chip->GpioRead(chip, selector, pValue);
}
