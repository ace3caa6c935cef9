#include "hw/ebox.h"

int BRENEBoxHostInfoSataHostGet(BRENEBoxHandle *h, char *szBuf, int cbBuf) {
    if (!h || !szBuf || cbBuf < 32) return 0;
    return BRENEBoxHostInfoKeyGet("sata_host", h->szInfoPath, szBuf, cbBuf);
}
