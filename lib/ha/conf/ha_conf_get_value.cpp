#include <cstdio>

#include "conf/conf_internal.h"
#include "core/file.h"
#include "ha/conf.h"
#include "ha/ha.h"

int HAConfGetValue(int type, int index, char *szOut, int cbOut) {
    using namespace bren::ha::conf;
    if (!szOut || cbOut <= 0) {
        LogInvalid(__LINE__);
        return -1;
    }
    int real;
    char key[HA_CONF_KEY_MAX];
    if (!ResolveKey(type, index, &real, key)) return -1;
    char value[HA_CONF_VALUE_MAX];
    const bool cached = IsCached(real);
    if (!cached || BLIBCFileIsRegular(HA_CONF_CACHE) != 1 || !HAConfReadKey(HA_CONF_CACHE, key, value)) {
        if (!HAConfReadKey(HA_CONF_MASTER, key, value)) return -1;
        // The value is still right without its cache line; only the next
        // read costs more.
        if (cached && BLIBCFileSetKeyValue(HA_CONF_CACHE, key, value, nullptr) != 1) {
            HA_LOG(ERROR, "conf", "Failed to set key");
        }
    }
    std::snprintf(szOut, static_cast<size_t>(cbOut), "%s", value);
    return 0;
}
