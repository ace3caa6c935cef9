#include "conf/conf_internal.h"
#include "ha/conf.h"
#include "ha/ha.h"

bool HAConfMapType(int type, int *pRealType) {
    if (!pRealType || type < 0 || type > HA_CONF_VIRTUAL_LAST) {
        bren::ha::conf::LogInvalid(__LINE__);
        return false;
    }
    if (type <= HA_CONF_REAL_LAST) {
        *pRealType = type;
        return true;
    }
    // Rows: the virtual type's real type when this machine is host0, then
    // when it is host1.
    static const int kVirtual[][2] = {
        {HA_CONF_DRBD_IP0, HA_CONF_DRBD_IP1}, {HA_CONF_DRBD_IP1, HA_CONF_DRBD_IP0},
        {HA_CONF_HOST0, HA_CONF_HOST1},       {HA_CONF_HOST1, HA_CONF_HOST0},
        {HA_CONF_IP0, HA_CONF_IP1},           {HA_CONF_IP1, HA_CONF_IP0},
        {HA_CONF_MAC0, HA_CONF_MAC1},         {HA_CONF_MAC1, HA_CONF_MAC0},
    };
    const int direction = HAConfGetHostDirection();
    if (direction < 0) {
        HA_LOG(ERROR, "conf", "Failed to get host direction");
        HA_LOG(ERROR, "conf", "Failed to map virtual conf type %d to real conf type", type);
        return false;
    }
    *pRealType = kVirtual[type - HA_CONF_LOCAL_DRBD_IP][direction];
    return true;
}
