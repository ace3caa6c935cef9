#include <cstring>

#include "hw/ebox.h"

int BRENEBoxHostInfoIsHead(BRENEBoxHostInfo *pInfo) {
    if (!pInfo) return 0;
    char emid[32] = {0};
    if (!BRENEBoxHostInfoDeviceEmidGet(&pInfo->handle, emid, sizeof emid)) return 0;
    return std::strcmp(emid, "0") == 0 ? 1 : 0;
}
