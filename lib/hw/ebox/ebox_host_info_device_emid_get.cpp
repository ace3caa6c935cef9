#include "core/log.h"
#include "hw/ebox.h"

int BRENEBoxHostInfoDeviceEmidGet(BRENEBoxHandle *h, char *szBuf, int cbBuf) {
    if (!h || !szBuf || cbBuf < 32) return 0;
    if (!BRENEBoxHostInfoKeyGet("EMID", h->szInfoPath, szBuf, cbBuf)) {
        BLOG_ERR("Failed to get EMID of host %u", h->hostIndex);
        return 0;
    }
    return 1;
}
