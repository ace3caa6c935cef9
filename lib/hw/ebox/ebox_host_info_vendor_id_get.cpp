#include "hw/ebox.h"

int BRENEBoxHostInfoVendorIdGet(BRENEBoxHandle *h, char *szBuf, int cbBuf) {
    if (!h || !szBuf || cbBuf <= 0) return 0;
    return BRENEBoxHostInfoKeyGet("vendorid", h->szInfoPath, szBuf, cbBuf);
}
