#include "hw/ebox.h"

int BRENEBoxHostInfoDeviceIdGet(BRENEBoxHandle *h, char *szBuf, int cbBuf) {
    if (!h || !szBuf || cbBuf < 32) return 0;
    return BRENEBoxHostInfoKeyGet("deviceid", h->szInfoPath, szBuf, cbBuf);
}
