#include <cstring>

#include "hw/ebox.h"

int BRENEBoxIs3xxx(const char *szDeviceId) {
    if (!szDeviceId) return 0;
    return std::strstr(szDeviceId, "3726") || std::strstr(szDeviceId, "3826") ? 1 : 0;
}
