#include "core/log.h"
#include "ebox/ebox_internal.h"

int BRENEBox3xxxAllInputInfoGet(BRENEBoxHandle *h, uint32_t *pOut) {
    using bren::ebox::ModelMatch;
    if (!h || !pOut) return 0;
    *pOut = 0;
    char unique[32] = {0};
    char emid[32] = {0};
    if (!BRENEBoxHostInfoDeviceUniqueGet(h, unique, sizeof unique) ||
        !BRENEBoxHostInfoDeviceEmidGet(h, emid, sizeof emid))
        return 0;
    // The further port multipliers of these models report their outputs in
    // status 6; everything else in status 3.
    const bool further = !ModelMatch(emid, "0");
    const uint32_t reg =
        further && (ModelMatch(unique, "Petrel") || ModelMatch(unique, "Gannet") || ModelMatch(unique, "Heron")) ? 6 : 3;
    uint32_t status = 0;
    if (!BRENEBoxGpioInfoGet(reg, h, &status, 0)) return 0;
    if (!h->IsPowerOn) {
        BLOG_ERR("IsPowerOn is not implemented");
        return 0;
    }
    if (h->IsPowerOn(h, &status) != 1) return 0;
    uint32_t out = status >> 2;
    uint32_t s4 = 0;
    if (!BRENEBoxGpioInfoGet(4, h, &s4, 0)) return 0;
    out |= ((s4 >> 4) & 1u) << 10;
    out |= ((s4 >> 3) & 1u) << 5;
    uint32_t s5 = 0;
    if (!BRENEBoxGpioInfoGet(5, h, &s5, 0)) return 0;
    out |= ((s5 >> 4) & 1u) << 15;
    out |= (s5 & 0xCu) << 9;
    *pOut = out;
    return 1;
}
