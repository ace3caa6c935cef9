#include "core/log.h"
#include "core/serial.h"

int BRENGlusterIdGet(char *szBuf, int cbBuf) {
    const int role = BRENGlusterJoinedRoleGet();
    if (role <= 0) return role;
    if (!szBuf || cbBuf < 64) {
        BLOG_ERR("Bad Parameter");
        return -1;
    }
    return BRENGlusterConfGet("gluster_id", szBuf, cbBuf);
}
