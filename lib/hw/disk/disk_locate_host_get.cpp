#include <cstdio>

#include "core/file.h"
#include "core/log.h"
#include "disk/disk_internal.h"
#include "hw/disk.h"
#include "hw/ebox.h"

namespace {

// The unit name of a disk in an expansion unit, or the machine's model name
// with modelFallback set; the shared body of the two host locators.
int LocateHost(const char *szPath, char *szBuf, int cbBuf, int modelFallback) {
    BRENDiskLocation loc;
    if (!szBuf || cbBuf <= 0 || BRENDiskPathParse(szPath, &loc) != 0) {
        BLOG_ERR("Failed to parse disk path");
        return -1;
    }
    if (loc.container == BREN_CONTAINER_EBOX) {
        if (BRENEBoxDiskEboxNameGet(bren::disk::NameAfterDev(szPath), szBuf, cbBuf) < 0) {
            std::snprintf(szBuf, static_cast<size_t>(cbBuf), "%s-%d", "Enclosure", loc.unit);
            BLOG_ERR("Failed to get ebox name of disk: %s", szPath);
        }
        return 0;
    }
    if (!modelFallback) return 0;
    if (BLIBCFileGetKeyValue("/etc.defaults/breninfo.conf", "upnpmodelname", szBuf, cbBuf, 0) <= 0 ||
        szBuf[0] == '\0') {
        BLOG_ERR("Failed to get value of %s in %s", "upnpmodelname", "/etc.defaults/breninfo.conf");
        return -1;
    }
    return 0;
}

}  // namespace

int BRENDiskLocateHostGet(const char *szPath, char *szBuf, int32_t cbBuf, int32_t modelFallback) {
    return LocateHost(szPath, szBuf, cbBuf, modelFallback);
}

int BRENDiskLocateHostNameGet(const char *szPath, char *szBuf, int32_t cbBuf, int32_t modelFallback) {
    return LocateHost(szPath, szBuf, cbBuf, modelFallback);
}
