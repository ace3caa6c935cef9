#include "core/log.h"
#include "ebox/ebox_internal.h"

int BRENEBox3xxxPowerControl(BRENEBoxHandle *h, int on) {
    if (!h) return 0;
    const int err = bren::ebox::ErrorState(h);
    if (err < 0) return 0;
    if (err > 0) return 1;
    if (!h->IsPowerOn) {
        BLOG_ERR("IsPowerOn is not implemented");
        return 0;
    }
    const int state = h->IsPowerOn(h, nullptr);
    // A press toggles the unit: pressing when it is already so would undo it.
    if (state == -1 || state == on) return 0;
    const uint32_t words[] = {0x40, 0};
    const unsigned hold[] = {on ? 5000u : 7000000u};
    return bren::ebox::LockedPulse(h, words, hold, 2, nullptr);
}
