#include "node/node_internal.h"

#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/util.h"

namespace bren::ha::node {

Hosts ReadHosts() {
    Hosts hosts;
    char buf[HA_HOSTNAME_MAX] = {};
    if (HAGetOriginalHostname(buf) == 1) {
        hosts.self = buf;
        hosts.selfKnown = true;
    } else {
        HA_LOG(ERROR, "node", "Failed to get host name");
    }
    char host[HA_HOSTNAME_MAX] = {};
    if (HAConfGetValue(HA_CONF_HOST0, 0, host, sizeof host) == 0) hosts.host0 = host;
    host[0] = '\0';
    if (HAConfGetValue(HA_CONF_HOST1, 0, host, sizeof host) == 0) hosts.host1 = host;
    return hosts;
}

}  // namespace bren::ha::node
