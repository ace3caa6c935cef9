#include "hw/ebox.h"

int BRENEBoxUnitErrorProcessGet(BRENEBoxHandle *h, int *pFlag) {
    if (!h || !pFlag) return 0;
    for (BRENEBoxHandle *chip = h->pNext; chip; chip = chip->pNext) {
        if (!chip->ErrorProcessGet) continue;
        int flag = 0;
        if (!chip->ErrorProcessGet(chip, &flag)) return 0;
        if (flag) {
            *pFlag = 1;
            return 1;
        }
    }
    *pFlag = 0;
    return 1;
}
