#include "ebox/ebox_internal.h"

#include <sys/ioctl.h>
#include <syslog.h>

#include <cstdio>
#include <cstdlib>

#include "core/error.h"
#include "core/file.h"

namespace bren::ebox {

int GpioValueRead(BRENEBoxHandle *h, uint32_t *pValue) {
    char buf[32] = {0};
    if (BLIBCFileGetKeyValue(h->szGpioPath, "gpio", buf, sizeof buf, 0) <= 0) return 0;
    *pValue = static_cast<uint32_t>(std::strtoul(buf, nullptr, 16));
    return 1;
}

GpioPort gGpioPort = {BRENEBoxGpioCmdWrite, GpioValueRead};

static int BiosSupportIoctl(int fd, int *pValue) { return ::ioctl(fd, kBiosSupportIoctl, pValue); }
int (*gBiosSupportQuery)(int fd, int *pValue) = BiosSupportIoctl;

int BiosSupportAsk(int fd, int *pSupported) {
    int value = 0;
    if (gBiosSupportQuery(fd, &value) != -1 && value != 0 && value != 3) *pSupported = 1;
    return *pSupported;
}

int ErrorState(BRENEBoxHandle *h) {
    if (!h->ErrorProcessGet) return 0;
    int flag = 0;
    if (!h->ErrorProcessGet(h, &flag)) return -1;
    return flag ? 1 : 0;
}

void PathsSet(BRENEBoxHandle *h, const char *szPath) {
    std::snprintf(h->szGpioPath, sizeof h->szGpioPath, "%s%s", szPath, kGpioName);
    std::snprintf(h->szInfoPath, sizeof h->szInfoPath, "%s%s", szPath, kInfoName);
}

void SemInit(BRENEBoxHandle *h, const char *szFile, int line) {
    if (!BRENEBox3xxxSemGet(h, &h->Semid)) {
        syslog(LOG_ERR, "%s:%d init public member Semid fail\n", szFile, line);
        h->Semid = -1;
    }
}

int ModelTableLookup(const ModelCount *table, size_t n, const char *name) {
    for (size_t i = 0; i < n; ++i) {
        char entry[64];
        std::snprintf(entry, sizeof entry, "%s%s", kMakerPrefix, table[i].name);
        if (ModelMatch(name, entry)) return table[i].count;
    }
    return -1;
}

}  // namespace bren::ebox
