#include <cstring>

#include "core/conf.h"
#include "core/log.h"
#include "hw/nvme.h"

int BRENNVMeCheckSupportNVMeSSD(const char *szDevice) {
    if (!szDevice) {
        BLOG_ERR("Incorrect parameter");
        return 0;
    }
    return BLIBCSupportNvme() == 1 && std::strstr(szDevice, "nvme") ? 1 : 0;
}
