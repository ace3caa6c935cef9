#include "core/log.h"
#include "hw/nvme.h"
#include "nvme/nvme_internal.h"

int BRENNVMeTemperatureGet(const char *szDevice) {
    unsigned char log[BREN_NVME_SMART_LOG_SIZE];
    if (BRENNVMeCmdRawBinaryGet(szDevice, "smart-log", log, sizeof log) != 0) {
        BLOG_ERR("Can't get the smart-log raw binary");
        return -1;
    }
    return bren::nvme::SmartLogCelsius(log);
}
