#include "core/log.h"
#include "hw/ebox.h"

int BRENEBoxUnitPsuBuzzerMute(BRENEBoxHandle *h) {
    if (!h) {
        BLOG_ERR("Wrong parameter");
        return -1;
    }
    BRENEBoxHandle *chip = h->pNext;
    if (!chip || !chip->PsuBuzzerMute) return -1;
    return chip->PsuBuzzerMute(chip);
}
