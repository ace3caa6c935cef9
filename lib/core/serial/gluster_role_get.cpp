#include <cerrno>
#include <cstdlib>

#include "core/serial.h"

int BRENGlusterRoleGet() {
    char value[8] = {};
    const int n = BRENGlusterConfGet("role", value, sizeof value);
    if (n < 0) return -1;
    if (n == 0) return 0;
    char *end = nullptr;
    errno = 0;
    const long role = std::strtol(value, &end, 10);
    if (end == value || errno != 0 || role < 1 || role > 15) return 0;
    return static_cast<int>(role);
}
