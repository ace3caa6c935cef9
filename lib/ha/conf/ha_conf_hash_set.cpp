#include "conf/conf_internal.h"
#include "core/hash.h"
#include "ha/conf.h"
#include "ha/ha.h"

int HAConfHashSet(SzHash **ppHash, int type, const char *szValue, int index) {
    using namespace bren::ha::conf;
    if (!ppHash || !*ppHash || !szValue || type < 0 || type > HA_CONF_REAL_LAST || !ValueFitsLine(szValue)) {
        LogInvalid(__LINE__);
        return -1;
    }
    if (IsIndexed(type) && index < 0) {
        HA_LOG(ERROR, "conf", "Invalid index: %d", index);
        return -1;
    }
    char key[HA_CONF_KEY_MAX];
    if (!HAConfKeyName(type, index, key)) return -1;
    if (BLIBCSzHashSetValue(ppHash, key, szValue) < 0) {
        // The cluster key is a secret: it never reaches the log.
        HA_LOG(ERROR, "conf", "Failed to set hash, key: %s, value: %s", key,
               type == HA_CONF_COROSYNC_KEY ? "******" : szValue);
        return -1;
    }
    return 0;
}
