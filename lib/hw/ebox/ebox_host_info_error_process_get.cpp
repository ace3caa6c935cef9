#include <cstring>

#include "core/log.h"
#include "hw/ebox.h"

int BRENEBoxHostInfoErrorProcessGet(BRENEBoxHandle *h, int *pFlag) {
    if (!h || !pFlag) return 0;
    *pFlag = 0;
    static const char kKey[] = "error_handle";
    char buf[256] = {0};
    if (!BRENEBoxHostInfoKeyGet(kKey, h->szInfoPath, buf, sizeof buf)) return 0;
    if (std::strncmp(buf, "no", 2) == 0) return 1;
    if (std::strncmp(buf, "yes", 3) == 0) {
        *pFlag = 1;
        return 1;
    }
    BLOG_ERR("value of [%s] is [%s]. Not right", kKey, buf);
    return 0;
}
