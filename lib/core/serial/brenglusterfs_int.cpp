#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/conf.h"
#include "core/file.h"
#include "core/log.h"
#include "core/serial.h"
#include "serial/serial_internal.h"

int BRENGlusterConfGet(const char *szKey, char *szBuf, int cbBuf) {
    if (!szKey) {
        BLOG_ERR("Bad Parameter");
        return -1;
    }
    // No management package: no role.
    if (BLIBCFileIsRegular(kGlusterConf) != 1) return 0;
    if (szBuf && cbBuf > 0) std::memset(szBuf, 0, static_cast<size_t>(cbBuf));
    return BLIBCFileGetKeyValue(kGlusterConf, szKey, szBuf, cbBuf, 0);
}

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

int BRENGlusterIdGet(char *szBuf, int cbBuf) {
    const int role = BRENGlusterJoinedRoleGet();
    if (role <= 0) return role;
    if (!szBuf || cbBuf < 64) {
        BLOG_ERR("Bad Parameter");
        return -1;
    }
    return BRENGlusterConfGet("gluster_id", szBuf, cbBuf);
}

int BRENGlusterJoinedRoleGet() {
    // GlusterFS runs only under the central management.
    if (BLIBCFileCheckKeyValue(kBrenInfoCurrent, "join_vks_cms", "yes", 0) != 1) return 0;
    char id[64] = {};
    const int n = BRENGlusterConfGet("gluster_id", id, sizeof id);
    if (n <= 0) return n;
    return BRENGlusterRoleGet();
}

int BRENGlusterHasRole(int roleMask) {
    const int role = BRENGlusterJoinedRoleGet();
    if (role < 0) return -1;
    return (role & roleMask) ? 1 : 0;
}

int BRENGlusterIsStorageNode() { return BRENGlusterHasRole(BREN_GLUSTER_ROLE_STORAGE); }
