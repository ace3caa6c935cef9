#include "hw/ebox.h"

const char *BRENEBoxUnitUniqueGet(BRENEBoxHandle *h) {
    BRENEBoxHandle *chip = h ? h->pNext : nullptr;
    if (!chip || !chip->UniqueGet) return "Unknown";
    return chip->UniqueGet(chip);
}
