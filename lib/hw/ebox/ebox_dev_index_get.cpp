#include <cstdlib>

#include "core/log.h"
#include "hw/block.h"
#include "hw/ebox.h"

int BRENEBoxDevIndexGet(const char *szDev, uint32_t *pIndex) {
    if (!szDev) {
        BLOG_ERR("Bad paramter");
        return -1;
    }
    char pcie[4096];
    pcie[0] = '\0';
    char port[32] = {0};
    if (BRENBlockInfoGet("pciepath", pcie, sizeof pcie, szDev) != 0) pcie[0] = '\0';
    // Without a port number the disk hangs on no external port.
    const int portNo = BRENBlockInfoGet("ata_port_no", port, sizeof port, szDev) == 0
                           ? static_cast<int>(std::strtol(port, nullptr, 10))
                           : -1;
    return BRENEBoxIndexGet(pcie, portNo, pIndex);
}
