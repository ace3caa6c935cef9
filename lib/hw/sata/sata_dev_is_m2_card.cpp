#include <cstring>

#include "core/log.h"
#include "hw/sata.h"
#include "hw/slot.h"

int BRENSataDevIsM2Card(const char *szDevice) {
    if (!szDevice) {
        BLOG_ERR("Bad parameter\n");
        return 0;
    }
    return std::strstr(szDevice, "sata") && BRENIsPcieSlot(szDevice) ? 1 : 0;
}
