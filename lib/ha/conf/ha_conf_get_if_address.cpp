#include <cstring>

#include "conf/conf_internal.h"
#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/ha_internal.h"
#include "ha/util.h"

int HAConfGetIfAddress(const char *szIf, char *szIp, int cbIp, char *szNetmask, int cbNetmask, int *pEnabled) {
    using namespace bren::ha::conf;
    bren::ha::RaisedPriority raised;
    if (!szIf || !szIp || cbIp <= 0 || !szNetmask || cbNetmask <= 0 || !pEnabled) {
        LogInvalid(__LINE__);
        return -1;
    }
    if (HAIsRunning() != 1) return -1;
    HAInterface parsed;
    if (HAParseInterface(szIf, &parsed) != 0) {
        HA_LOG(ERROR, "conf", "Failed to parse interface %s", szIf);
        return -1;
    }
    std::memset(szIp, 0, static_cast<size_t>(cbIp));
    std::memset(szNetmask, 0, static_cast<size_t>(cbNetmask));
    if (HAConfGetValue(InterfaceType(parsed.kind, HA_CONF_IF_FIELD_IP), parsed.index, szIp, cbIp) != 0) {
        HA_LOG(ERROR, "conf", "Failed to get ip from conf. [%s] %d.", szIf, parsed.index);
        return -1;
    }
    if (HAConfGetValue(InterfaceType(parsed.kind, HA_CONF_IF_FIELD_NETMASK), parsed.index, szNetmask, cbNetmask) !=
        0) {
        HA_LOG(ERROR, "conf", "Failed to get netmask from conf. [%s] %d.", szIf, parsed.index);
        return -1;
    }
    char enabled[HA_CONF_VALUE_MAX] = {};
    if (HAConfGetValue(InterfaceType(parsed.kind, HA_CONF_IF_FIELD_ENABLED), parsed.index, enabled,
                       sizeof enabled) != 0) {
        HA_LOG(ERROR, "conf", "Failed to get if enabled from conf. [%s] %d.", szIf, parsed.index);
        return -1;
    }
    *pEnabled = std::strcmp(enabled, "true") == 0 ? 1 : 0;
    return 0;
}
