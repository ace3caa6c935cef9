#include "core/log.h"
#include "hw/ebox.h"

int BRENEBoxUnitDiskCountGet(BRENEBoxHandle *h) {
    if (!h) return -1;
    char unique[32] = {0};
    if (!BRENEBoxHostInfoKeyGet("Unique", h->szInfoPath, unique, sizeof unique)) unique[0] = '\0';
    int count = 0;
    if (BRENEBoxUnitMaxDiskCountGet(unique, &count) != 0) {
        BLOG_ERR("Cannot get Eunit max disk count. \n");
        return -1;
    }
    return count;
}
