#include <cstring>

#include "core/error.h"
#include "hw/disk.h"

int BRENDiskStatusDebugSmartTestGet(const char *szPath, int32_t *pValue) {
    if (!szPath || !pValue) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    char szValue[128];
    const int rc = BRENDiskStatusDebugGet(szPath, "smart_test", szValue, sizeof szValue);
    if (rc != 1) return rc;
    static const struct {
        const char *szText;
        int32_t value;
    } kResults[] = {{"completed", 1}, {"aborted", 2}, {"interrupted", 3}, {"damage", 4}, {"none", 6}};
    for (const auto &r : kResults) {
        if (std::strcmp(szValue, r.szText) == 0) {
            *pValue = r.value;
            return 1;
        }
    }
    *pValue = 0;
    return 0;
}
