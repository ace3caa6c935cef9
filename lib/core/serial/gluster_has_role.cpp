#include "core/serial.h"

int BRENGlusterHasRole(int roleMask) {
    const int role = BRENGlusterJoinedRoleGet();
    if (role < 0) return -1;
    return (role & roleMask) ? 1 : 0;
}
