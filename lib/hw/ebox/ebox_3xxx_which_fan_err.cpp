#include <unistd.h>

#include <cstring>
#include <new>
#include <vector>

#include "core/log.h"
#include "ebox/ebox_internal.h"

namespace {

int Sample(BRENEBoxHandle *h, int fans) {
    std::vector<int> zeros(static_cast<size_t>(fans)), ones(static_cast<size_t>(fans));
    if (!h->UniqueGet) return -1;
    const char *model = h->UniqueGet(h);
    const bool inStatus6 = std::strcmp(model, "Brenmoor-Gannet") == 0 || std::strcmp(model, "Brenmoor-Petrel") == 0 ||
                           std::strcmp(model, "Brenmoor-Heron") == 0;
    const uint32_t reg = inStatus6 ? 6 : 1;
    for (int sample = 0; sample < 3; ++sample) {
        if (sample > 0) ::usleep(100 * 1000);
        uint32_t status = 0;
        if (!BRENEBoxGpioInfoGet(reg, h, &status, 1)) return -1;
        if (!h->IsPowerOn) {
            BLOG_ERR("IsPowerOn is not implemented");
            return -1;
        }
        if (h->IsPowerOn(h, &status) != 1) return 0;
        status >>= 2;
        for (int i = 0; i < fans; ++i) ++((status >> i) & 1u ? ones : zeros)[static_cast<size_t>(i)];
    }
    int mask = 0;
    for (int i = 0; i < fans; ++i)
        if (ones[static_cast<size_t>(i)] > 0) mask |= 1 << i;
    // These models number their first and third fans the other way round.
    if (bren::ebox::ModelMatch(model, "Brenmoor-Petrel") || bren::ebox::ModelMatch(model, "Brenmoor-Gannet"))
        mask = (mask & ~0x5) | ((mask & 0x1) << 2) | ((mask >> 2) & 0x1);
    return mask;
}

}  // namespace

int BRENEBox3xxxWhichFanErr(BRENEBoxHandle *h, const uint32_t *) {
    if (!h) return -1;
    const int err = bren::ebox::ErrorState(h);
    if (err < 0) return -1;
    if (err > 0) return 0;
    const int fans = h->FanCountGet ? h->FanCountGet(h) : -1;
    if (fans <= 0) return fans;
    try {
        return Sample(h, fans > 31 ? 31 : fans);
    } catch (const std::bad_alloc &) {
        return -1;
    }
}
