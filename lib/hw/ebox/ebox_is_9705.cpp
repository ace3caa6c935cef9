#include <cstring>

#include "hw/ebox.h"

int BRENEBoxIs9705(const char *szDeviceId) {
    if (!szDeviceId) return 0;
    return std::strstr(szDeviceId, "9705") ? 1 : 0;
}
