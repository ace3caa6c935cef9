#include <cstdio>

#include "conf/conf_internal.h"
#include "core/util.h"
#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/internal.h"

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
    bool found = false;
    if (cached) {
        bren::UniqueFile cache;
        found = CacheOpen(&cache) == CacheState::Trusted && ReadKeyFrom(cache.get(), key, value);
    }
    if (!found) {
        if (!HAConfReadKey(HA_CONF_MASTER, key, value)) return -1;
        // The value is still right without its cache line; only the next
        // read costs more.
        if (cached && CacheSetKey(key, value, false) < 0) {
            HA_LOG(ERROR, "conf", "Failed to set key");
        }
    }
    std::snprintf(szOut, static_cast<size_t>(cbOut), "%s", value);
    return 0;
}
