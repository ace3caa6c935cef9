#include "ebox/ebox_internal.h"

int BRENEBox9705LedDiskLight(BRENEBoxHandle *h, int on) {
    // The disk light is lit by a low line.
    return bren::ebox::Line9705Set(h, 0x40u, on == 0);
}
