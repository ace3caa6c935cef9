#include <cstdlib>
#include <new>
#include <string>

#include "ha/ha.h"
#include "ha/util.h"

int HAGetEnv(const std::string &name, std::string &value) {
    if (name.empty()) {
        HA_LOG(ERROR, "util", "Bad parameter");
        return -1;
    }
    const char *text = std::getenv(name.c_str());
    if (!text) {
        value.clear();
        return 1;
    }
    char buf[4096];
    if (HASnprintf(buf, sizeof buf, "%s", text) < 0) {
        HA_LOG(ERROR, "util", "Failed to do HASnprintf");
        return -1;
    }
    try {
        value = buf;
    } catch (const std::bad_alloc &) {
        return -1;
    }
    return 0;
}
