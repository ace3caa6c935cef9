#include <cstring>

#include "conf/conf_internal.h"
#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/ha_internal.h"

int HAConfGetIfMain(char *szOut, int cbOut) {
    bren::ha::RaisedPriority raised;
    if (!szOut || cbOut <= 0) {
        bren::ha::conf::LogInvalid(__LINE__);
        return -1;
    }
    if (HAIsRunning() != 1) return -1;
    std::memset(szOut, 0, static_cast<size_t>(cbOut));
    return HAConfGetValue(HA_CONF_HA_IF_MAIN, 0, szOut, cbOut) == 0 ? 0 : -1;
}
