#include <cstdio>

#include "core/util.h"
#include "hw/ebox.h"

int BRENEBoxGpioCmdWrite(BRENEBoxHandle *h, uint32_t word) {
    if (!h) return 0;
    char cmd[32];
    std::snprintf(cmd, sizeof cmd, "0x%x", word);
    FILE *fp = std::fopen(h->szGpioPath, "w");
    if (!fp) return 0;
    const int printed = std::fprintf(fp, "%s", cmd);
    // The attribute takes the command when the stream is flushed: a refused
    // command shows only at the close.
    const bool closed = bren::FcloseChecked(fp);
    return printed > 0 && closed ? 1 : 0;
}
