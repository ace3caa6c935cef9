#include <syslog.h>

#include <cctype>
#include <cstring>

#include "core/log.h"
#include "hw/disk.h"

int BRENDiskPartitionNumRemove(const char *szPartPath, char *szDiskPath, int cbDiskPath) {
    if (!szPartPath || !szDiskPath || cbDiskPath <= 0) {
        BLOG(LOG_DEBUG, "Bad parameters");
        return -1;
    }
    const size_t len = std::strlen(szPartPath);
    if (static_cast<size_t>(cbDiskPath) < len + 1) {
        BLOG_ERR("buffer size of szDiskPath should be longer than string length of szPartPath");
        return -1;
    }
    std::memcpy(szDiskPath, szPartPath, len + 1);
    char *p = std::strrchr(szDiskPath, 'p');
    if (p && p[1] != '\0' && std::isdigit(static_cast<unsigned char>(p[1]))) *p = '\0';
    return 0;
}
