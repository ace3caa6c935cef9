#include <cstdlib>

#include "core/file.h"
#include "hw/ebox.h"

int BRENEBoxHostDiskPathGet(BRENEBoxHandle *h, char *szBuf, int cbBuf) {
    if (!h || !szBuf) return 0;
    uint32_t unitIndex = 0;
    if (BRENEBoxInfoGet(h->szInfoPath, &unitIndex) != 0) return 0;
    char emid[32] = {0};
    if (BLIBCFileGetKeyValue(h->szInfoPath, "EMID", emid, sizeof emid, 0) < 0) return 0;
    const auto emidNo = static_cast<uint32_t>(std::strtoul(emid, nullptr, 10));
    return BRENEBoxDevListGetByPort(unitIndex, emidNo, szBuf, cbBuf) == 0 ? 1 : 0;
}
