#include "hw/ebox.h"

uint32_t BRENEBoxUnitGpioIndexMap(BRENEBoxHandle *h, uint32_t selector) {
    BRENEBoxHandle *chip = h ? h->pNext : nullptr;
    if (!chip || !chip->GpioIndexMap) return selector;
    return chip->GpioIndexMap(chip, selector);
}
