#include <cstring>

#include "core/error.h"
#include "ebox/ebox_internal.h"

int BRENEBox9705WriteGpio(BRENEBoxHandle *h, uint32_t word) {
    if (!h) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    const uint32_t m = h->GpioIndexMap ? h->GpioIndexMap(h, 20) & word : 0;
    const char *model = BRENEBox9705UniqueGet(h);
    uint32_t cmd = word | 0x300;
    // This model has the two RAID-ready lines of GPIO 20 crosswise.
    if (m != 0 && std::strcmp(model, "Brenmoor-Wigeon") == 0)
        cmd = (cmd & ~0xCu) | ((cmd & 0x4u) << 1) | ((cmd >> 1) & 0x4u);
    auto &port = bren::ebox::gGpioPort;
    if (!port.write(h, cmd) || !port.write(h, cmd & ~0x100u) || !port.write(h, cmd | 0x300)) {
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
        return 0;
    }
    return 1;
}
