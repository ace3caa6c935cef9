#include "conf/conf_internal.h"
#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/ha_internal.h"
#include "ha/libcrm.h"
#include "ha/util.h"

namespace {

// A failed write is logged and the next one still made.
void SetField(const HAInterface &parsed, int field, const char *szValue) {
    const int type = bren::ha::conf::InterfaceType(parsed.kind, field);
    if (HAConfSetValue(type, parsed.index, szValue) != 0) {
        HA_LOG(ERROR, "conf", "Failed to set config:%d. idx:%d.", type, parsed.index);
    }
}

}  // namespace

int HAConfSetIf(const char *szIf, const char *szIp, const char *szNetmask, int enable) {
    bren::ha::RaisedPriority raised;
    if (!szIf || !szIp || !szNetmask) {
        bren::ha::conf::LogInvalid(__LINE__);
        return -1;
    }
    if (HAIsRunning() != 1) {
        HA_LOG(ERROR, "conf", "ha not runnign");
        return -1;
    }
    HAInterface parsed;
    if (HAParseInterface(szIf, &parsed) != 0) {
        HA_LOG(ERROR, "conf", "Failed to parse interface %s", szIf);
        return -1;
    }
    if (enable == 1) {
        SetField(parsed, HA_CONF_IF_FIELD_NAME, szIf);
        SetField(parsed, HA_CONF_IF_FIELD_IP, szIp);
        SetField(parsed, HA_CONF_IF_FIELD_NETMASK, szNetmask);
    }
    SetField(parsed, HA_CONF_IF_FIELD_ENABLED, enable == 1 ? "true" : "false");
    if (HACrmRestartIP() < 0) {
        HA_LOG(ERROR, "conf", "Failed to restart ip.");
        return -1;
    }
    return 0;
}
