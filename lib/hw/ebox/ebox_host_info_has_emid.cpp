#include "hw/ebox.h"

int BRENEBoxHostInfoHasEmid(BRENEBoxHandle *h) {
    if (!h) return 0;
    char buf[512] = {0};
    return BRENEBoxHostInfoKeyGet("EMID", h->szInfoPath, buf, sizeof buf) && buf[0] != '\0' ? 1 : 0;
}
