#include <cstring>

#include "core/error.h"
#include "ebox/ebox_internal.h"

namespace {

// On these models the two fan-speed lines of GPIO 20 are wired crosswise.
bool FanLinesSwapped(const char *model) {
    return std::strcmp(model, "Brenmoor-Tanager") == 0 || std::strcmp(model, "Brenmoor-Vireo") == 0 ||
           std::strcmp(model, "Brenmoor-Wigeon") == 0;
}

}  // namespace

int BRENEBox9705ReadGpio(BRENEBoxHandle *h, uint32_t n, uint32_t *pValue) {
    if (!h || !pValue) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    const uint32_t word = h->GpioIndexMap ? h->GpioIndexMap(h, n) : n;
    const char *model = BRENEBox9705UniqueGet(h);
    auto &port = bren::ebox::gGpioPort;
    uint32_t value = 0;
    if (!port.write(h, word | 0x300) || !port.write(h, (word & ~0x200u) | 0x100) || !port.read(h, &value)) {
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
        return 0;
    }
    if (n == 20 && FanLinesSwapped(model)) value = (value & ~0x3u) | ((value & 1u) << 1) | ((value >> 1) & 1u);
    *pValue = value;
    if (!port.write(h, word | 0x300)) {
        BLIBC_SET_ERR(BLIBC_ERR_CHILD);
        return 0;
    }
    return 1;
}
