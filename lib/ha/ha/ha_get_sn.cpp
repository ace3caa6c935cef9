#include <cerrno>
#include <cstring>

#include "core/error.h"
#include "core/serial.h"
#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/ha_internal.h"
#include "ha/priority.h"

int HAGetSN(int custom, char *szBuf, int cbBuf) {
    bren::ha::RaisedPriority raised;
    if (!szBuf || cbBuf <= 0) {
        HA_LOG(ERROR, "ha_get_sn", "%s", std::strerror(EINVAL));
        return -1;
    }
    // The pair's serial: both servers answer with the same one.  A cut
    // serial would be another serial, so one that does not fit is refused
    // as the kernel's is.
    char value[1024] = {};
    if (HAConfGetValue(custom ? HA_CONF_HA_SN_CUSTOM : HA_CONF_HA_SN, 0, value, sizeof value) == 0) {
        const size_t len = std::strlen(value);
        if (len >= static_cast<size_t>(cbBuf)) {
            std::memset(szBuf, 0, static_cast<size_t>(cbBuf));
            BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
            return 0;
        }
        std::memcpy(szBuf, value, len + 1);
        return 0;
    }
    HA_LOG(ERROR, "ha_get_sn", "Failed to get HA serial number from conf.");
    // The kernel's own serial, cut and checked against the buffer as the
    // core library reads it.
    if (BRENSerialNumberRead(szBuf, cbBuf, custom ? BREN_SERIAL_CUSTOM : BREN_SERIAL_MAIN) != 0) {
        HA_LOG(ERROR, "ha_get_sn", "Failed to get serial number");
        return -1;
    }
    return 0;
}
