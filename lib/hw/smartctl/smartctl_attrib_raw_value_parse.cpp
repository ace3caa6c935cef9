#include <cstdio>

#include "core/log.h"
#include "hw/smartctl.h"

long long BRENSmartAttrRawValueParse(char *szOut, const unsigned char *pAttr) {
    if (!szOut || !pAttr) {
        BLOG_ERR("Invalid input !");
        return -1;
    }
    // Temperature attributes keep other readings (min/max) in the upper
    // raw bytes: only the first one is the current value.
    if (pAttr[0] == 190 || pAttr[0] == 194) {
        const int value = pAttr[5];
        std::snprintf(szOut, BREN_SMART_RAW_TEXT_SIZE, "%d", value);
        return value;
    }
    long long value = 0;
    for (int i = 10; i >= 5; --i) value = (value << 8) | pAttr[i];
    std::snprintf(szOut, BREN_SMART_RAW_TEXT_SIZE, "%lld", value);
    return value;
}
