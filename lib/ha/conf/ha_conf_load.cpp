#include <cstdio>
#include <cstring>

#include "conf/conf_internal.h"
#include "core/file.h"
#include "ha/conf.h"
#include "ha/ha.h"

namespace {

// 1 when the key was found and copied into its field, else 0.
int LoadKey(HAConfInfo *pInfo, int type, int index) {
    using namespace bren::ha::conf;
    char key[HA_CONF_KEY_MAX];
    if (!HAConfKeyName(type, index, key)) return 0;
    char value[HA_CONF_VALUE_MAX];
    const int r = BLIBCFileGetKeyValue(HA_CONF_MASTER, key, value, sizeof value, 0);
    if (r < 0) {
        HA_LOG(ERROR, "conf", "Failed to get key:%s", key);
        return 0;
    }
    if (r == 0) {
        // Most plain keys are optional; every interface has all its keys.
        if (IsIndexed(type)) {
            HA_LOG(ERROR, "conf", "There is no key:%s", key);
        } else {
            HA_LOG(DEBUG, "conf", "There is no key:%s", key);
        }
        return 0;
    }
    const KeyField &entry = Key(type);
    char *field = reinterpret_cast<char *>(pInfo) + entry.offset + static_cast<size_t>(index) * entry.width;
    std::snprintf(field, entry.width, "%s", value);
    return 1;
}

}  // namespace

int HAConfLoad(HAConfInfo *pInfo) {
    if (!pInfo) {
        bren::ha::conf::LogInvalid(__LINE__);
        return -1;
    }
    int found = 0;
    for (int type = 0; type <= HA_CONF_PLAIN_LAST; ++type) found += LoadKey(pInfo, type, 0);
    for (int type = HA_CONF_PLAIN_LAST + 1; type <= HA_CONF_REAL_LAST; ++type) {
        for (int index = 0; index < HA_CONF_IF_COUNT; ++index) found += LoadKey(pInfo, type, index);
    }
    return found > 0 ? 0 : -1;
}
