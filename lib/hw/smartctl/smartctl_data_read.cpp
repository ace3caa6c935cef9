#include <fcntl.h>

#include <utility>

#include "core/log.h"
#include "core/util.h"
#include "hw/disk.h"
#include "hw/smartctl.h"

namespace {

// The 16-bit fields of the SMART data sector: the revision, the flags of
// each of the 30 attribute entries, and the off-line collection time.
void SwapSmartFields(unsigned char *p) {
    std::swap(p[0], p[1]);
    for (int i = 0; i < 30; ++i) std::swap(p[2 + i * 12 + 1], p[2 + i * 12 + 2]);
    std::swap(p[364], p[365]);
}

}  // namespace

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
        BRENSmartChecksumGet(pData) != 0) {
        syslog(LOG_ERR, "%s(%d) read value %s fail", __FILE__, __LINE__, szDevice);
        return -1;
    }
    if (BRENHostIsBigEndian() == 1) SwapSmartFields(pData);
    if (pThresh && pfn != BRENScsiCommandInterface) {
        if (pfn(fd.get(), BREN_SMART_CMD_READ_THRESHOLDS, reinterpret_cast<char *>(pThresh)) != 0 ||
            BRENSmartChecksumGet(pThresh) != 0) {
            syslog(LOG_ERR, "%s(%d) read threshhold %s fail", __FILE__, __LINE__, szDevice);
            return -1;
        }
    }
    return 0;
}
