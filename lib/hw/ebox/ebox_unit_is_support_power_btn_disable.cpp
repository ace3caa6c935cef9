#include "core/error.h"
#include "hw/ebox.h"

int BRENEBoxUnitIsSupportPowerBtnDisable(BRENEBoxHandle *h) {
    if (!h) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    if (!h->pNext) return -1;
    return h->pNext->IsPowerBtnDisabled ? 1 : 0;
}
