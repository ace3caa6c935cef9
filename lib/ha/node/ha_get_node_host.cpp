#include <cerrno>
#include <cstring>

#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/internal.h"
#include "ha/node.h"

int HAGetNodeHost(int nodeType, char *szBuf, int cbBuf) {
    const int type = HAConfNodeType(nodeType);
    if (type == HA_CONF_NONE || !szBuf || cbBuf <= 0) {
        HA_LOG(ERROR, "node", "%s", std::strerror(EINVAL));
        return 0;
    }
    // The name goes into cluster queries and commands: an unusable one is
    // no host.
    if (bren::ha::conf::ReadHostName(type, szBuf, static_cast<size_t>(cbBuf)) != 0 || szBuf[0] == '\0') {
        HA_LOG(DEBUG, "node", "Failed to get host");
        return 0;
    }
    return 1;
}
