#include "core/log.h"
#include "hw/ebox.h"

int BRENEBoxUnitRedundantPowerStatGet(BRENEBoxHandle *h, uint32_t *pMask) {
    if (!h || !pMask) {
        BLOG_ERR("Wrong parameter");
        return -1;
    }
    BRENEBoxHandle *chip = h->pNext;
    if (!chip) return -1;
    if (!chip->RedundantPowerStatGet) return 0;
    return chip->RedundantPowerStatGet(chip, pMask);
}
