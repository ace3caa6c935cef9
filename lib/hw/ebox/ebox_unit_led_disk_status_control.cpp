#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "hw/ebox.h"

int BRENEBoxUnitLedDiskStatusControl(BRENEBoxHandle *h, int state, uint32_t index) {
    if (!h) return 0;
    // The machine model numbers a unit's slots from 1.
    const uint32_t slotNo = index + 1;
    char unique[32] = {0};
    if (!BRENEBoxHostInfoKeyGet("Unique", h->szInfoPath, unique, sizeof unique)) unique[0] = '\0';
    uint32_t emid = 0;
    if (BRENEBoxPmpSlotInfoGet(unique, static_cast<int>(slotNo), "EMID", &emid) != 0) {
        BLOG_ERR("Failed to get EMID for led index %d\n", static_cast<int>(slotNo));
        return 0;
    }
    uint32_t link = 0;
    if (BRENEBoxPmpSlotInfoGet(unique, static_cast<int>(slotNo), "pmp_link", &link) != 0) {
        BLOG_ERR("Failed to get pmplink for led index %d\n", static_cast<int>(slotNo));
        return 0;
    }
    char want[32];
    std::snprintf(want, sizeof want, "%u", emid);
    for (BRENEBoxHandle *chip = h->pNext; chip; chip = chip->pNext) {
        char chipEmid[32] = {0};
        if (!BRENEBoxHostInfoDeviceEmidGet(chip, chipEmid, sizeof chipEmid)) continue;
        if (std::strcmp(chipEmid, want) == 0 && chip->LedDiskStatusControl)
            return chip->LedDiskStatusControl(chip, state, link);
    }
    return 0;
}
