#include <cerrno>
#include <cstdio>
#include <cstring>

#include "conf/conf_internal.h"
#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/util.h"

bool HAConfKeyName(int type, int index, char *szKey) {
    using namespace bren::ha::conf;
    if (!szKey || type < 0 || type > HA_CONF_REAL_LAST) {
        LogInvalid(__LINE__);
        return false;
    }
    if (!IsIndexed(type)) return HASnprintf(szKey, HA_CONF_KEY_MAX, "%s", Key(type).key) >= 0;
    if (index < 0 || index >= HA_CONF_IF_COUNT) {
        LogInvalid(__LINE__);
        return false;
    }
    return HASnprintf(szKey, HA_CONF_KEY_MAX, "%s%d", Key(type).key, index) >= 0;
}
