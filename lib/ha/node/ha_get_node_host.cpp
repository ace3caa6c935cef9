#include <cerrno>
#include <cstring>

#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/node.h"

int HAGetNodeHost(int nodeType, char *szBuf, int cbBuf) {
    const int type = HAConfNodeType(nodeType);
    if (type == HA_CONF_NONE) {
        HA_LOG(ERROR, "node", "%s", std::strerror(EINVAL));
        return 0;
    }
    if (HAConfGetValue(type, 0, szBuf, cbBuf) != 0 || szBuf[0] == '\0') {
        HA_LOG(DEBUG, "node", "Failed to get host");
        return 0;
    }
    return 1;
}
