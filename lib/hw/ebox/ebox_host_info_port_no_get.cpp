#include "hw/ebox.h"

int BRENEBoxHostInfoPortNoGet(BRENEBoxHandle *h, char *szBuf, int cbBuf) {
    if (!h || !szBuf || cbBuf < 32) return 0;
    return BRENEBoxHostInfoKeyGet("port_no", h->szInfoPath, szBuf, cbBuf);
}
