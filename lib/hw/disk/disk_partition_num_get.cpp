#include <cstdio>
#include <cstring>

#include "core/error.h"
#include "hw/disk.h"

int BRENDiskPartitionNumGet(const char *szPath, char *szName, int cbName) {
    if (!szPath || !szName || cbName <= 0) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    char szFormat[20];
    std::snprintf(szFormat, sizeof szFormat, "%%%d[^p]p%%d", cbName - 1);
    std::memset(szName, 0, static_cast<size_t>(cbName));
    int partition = 0;
    // A one-byte buffer leaves no room for a name: nothing to scan.
    if (cbName < 2) return -1;
    const int n = std::sscanf(szPath, szFormat, szName, &partition);
    if (n == EOF || n == 0) return -1;
    if (std::strcmp(szName, szPath) == 0) return 0;
    return n == 2 ? partition : -1;
}
