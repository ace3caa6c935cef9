#include "core/log.h"
#include "ebox/ebox_internal.h"

static uint32_t DiskLedBit(uint32_t word, int arg) {
    const uint32_t bit = 1u << (arg >> 1);
    return (arg & 1) ? word | bit : word & ~bit;
}

int BRENEBox3xxxLedDiskStatusControl(BRENEBoxHandle *h, int state, uint32_t index) {
    if (!h) return 0;
    const int err = bren::ebox::ErrorState(h);
    if (err < 0) return 0;
    if (err > 0) return 1;
    if (!h->MaxDiskGet) {
        BLOG_ERR("MaxDiskGet is not implemented");
        return 0;
    }
    const int maxDisk = h->MaxDiskGet(h);
    if (maxDisk <= 0 || index >= static_cast<uint32_t>(maxDisk) || index > 4) return 0;
    if (state != 3 && state != 4) {
        BLOG_ERR("Unsupport disk status led control");
        return 0;
    }
    return bren::ebox::Locked3xxxUpdate(h, DiskLedBit, static_cast<int>(index << 1) | (state == 4 ? 1 : 0));
}
