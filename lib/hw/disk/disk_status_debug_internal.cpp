#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "core/error.h"
#include "disk/disk_internal.h"
#include "hw/disk.h"

namespace bren::disk {

int StatusDebugIntGet(const char *szPath, const char *szKey, int32_t *pValue) {
    if (!szPath || !pValue) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    char szValue[128];
    const int rc = BRENDiskStatusDebugGet(szPath, szKey, szValue, sizeof szValue);
    if (rc != 1) return rc;
    errno = 0;
    char *pEnd = nullptr;
    const long value = std::strtol(szValue, &pEnd, 10);
    if (pEnd == szValue) errno = EINVAL;
    if (!errno && (value < INT32_MIN || value > INT32_MAX)) errno = ERANGE;
    if (errno == EINVAL || errno == ERANGE) return 0;
    *pValue = static_cast<int32_t>(value);
    return 1;
}

}  // namespace bren::disk
