#include "ebox/ebox_internal.h"

int BRENEBox9705DeepSleepLedCtl(BRENEBoxHandle *h, int on) {
    // The deep-sleep LED is lit by a high line.
    return bren::ebox::Line9705Set(h, 0x80u, on != 0);
}
