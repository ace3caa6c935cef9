#include <new>
#include <string>

#include "ha/ha.h"
#include "ha/util.h"

std::string HAGetOriginalHostnameString() {
    char buf[HA_HOSTNAME_MAX] = {};
    if (HAGetOriginalHostname(buf) != 1) HA_LOG(ERROR, "util", "Failed to get hostname.");
    try {
        return std::string(buf);
    } catch (const std::bad_alloc &) {
        return std::string();
    }
}
