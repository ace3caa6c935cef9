#include <fcntl.h>

#include "core/log.h"
#include "core/util.h"
#include "hw/disk.h"
#include "hw/smartctl.h"
#include "smartctl/smartctl_internal.h"

int BRENSmartDataRead(const char *szDevice, unsigned char *pData, unsigned char *pThresh) {
    if (!szDevice || !pData) {
        syslog(LOG_ERR, "%s(%d) Bad parameter", __FILE__, __LINE__);
        return -1;
    }
    bren::UniqueFd fd(open(szDevice, O_RDONLY | O_NONBLOCK));
    if (!fd) {
        syslog(LOG_ERR, "%s(%d) open device %s fail", __FILE__, __LINE__, szDevice);
        return -1;
    }
    const BRENSmartCommandInterface pfn = BRENSmartCommandInterfaceGet(szDevice);
    char *data = reinterpret_cast<char *>(pData);
    if ((pfn(fd.get(), BREN_SMART_CMD_READ_VALUES, data) != 0 && pfn(fd.get(), BREN_SMART_CMD_READ_VALUES, data) != 0) ||
        !bren::smartctl::SmartSectorAccept(pData, true)) {
        syslog(LOG_ERR, "%s(%d) read value %s fail", __FILE__, __LINE__, szDevice);
        return -1;
    }
    if (pThresh && pfn != BRENScsiCommandInterface) {
        if (pfn(fd.get(), BREN_SMART_CMD_READ_THRESHOLDS, reinterpret_cast<char *>(pThresh)) != 0 ||
            !bren::smartctl::SmartSectorAccept(pThresh, false)) {
            syslog(LOG_ERR, "%s(%d) read threshhold %s fail", __FILE__, __LINE__, szDevice);
            return -1;
        }
    }
    return 0;
}
