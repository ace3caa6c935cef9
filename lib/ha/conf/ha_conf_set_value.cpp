#include "conf/conf_internal.h"
#include "core/file.h"
#include "ha/conf.h"
#include "ha/ha.h"

int HAConfSetValue(int type, int index, const char *szValue) {
    using namespace bren::ha::conf;
    if (!szValue || !ValueFitsLine(szValue)) {
        LogInvalid(__LINE__);
        return -1;
    }
    int real;
    char key[HA_CONF_KEY_MAX];
    if (!ResolveKey(type, index, &real, key)) return -1;
    if (BLIBCFileSetKeyValue(HA_CONF_MASTER, key, szValue, HA_CONF_LINE_FORMAT) != 1) {
        HA_LOG(ERROR, "conf", "Failed to set key: %s", Key(real).key);
        return -1;
    }
    // The package copy is the package's own; the cache must not keep the
    // old value.
    if (IsCached(real) && CacheSetKey(key, szValue, true) < 0) {
        HA_LOG(ERROR, "conf", "Failed to set key: %s", Key(real).key);
        return -1;
    }
    return 0;
}
