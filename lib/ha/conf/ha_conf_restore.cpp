#include "core/file.h"
#include "core/proc.h"
#include "core/util.h"
#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/ha_package.h"

namespace {

// Every key of the master kept, every value emptied.
int BlankMaster() {
    SzHash *pHash = BLIBCSzHashAlloc(1024);
    SzList *pKeys = BLIBCSzListAlloc(1024);
    bren::ScopeExit release([&] {
        BLIBCSzHashFree(pHash);
        BLIBCSzListFree(pKeys);
    });
    if (!pHash || !pKeys) {
        HA_LOG(ERROR, "conf", "Failed to alloc.");
        return -1;
    }
    if (BLIBCFileGetPair(HA_CONF_MASTER, &pHash) < 0) {
        HA_LOG(ERROR, "conf", "Failed to get pair.");
        return -1;
    }
    if (BLIBCSzHashEnumKey(pHash, &pKeys) < 0) {
        HA_LOG(ERROR, "conf", "Failed to enum key.");
        return -1;
    }
    for (int i = 0; i < pKeys->nItem; ++i) {
        const char *key = BLIBCSzListGet(pKeys, i);
        if (BLIBCSzHashSetValue(&pHash, key, "") < 0) {
            HA_LOG(ERROR, "conf", "Failed to set hash key(%s) for empty string value.", key);
        }
    }
    if (BLIBCFileSetKeys(HA_CONF_MASTER, pHash, nullptr, HA_CONF_LINE_FORMAT) < 0) {
        HA_LOG(ERROR, "conf", "Failed to set keys to ha.conf");
        return -1;
    }
    return 0;
}

}  // namespace

int HAConfRestore() {
    if (BLIBCFileIsRegular(HA_PKG_CONF) == 1) {
        if (BLIBCExec("/bin/cp", "-f", HA_PKG_CONF, HA_CONF_MASTER, nullptr) != 0) {
            HA_LOG(ERROR, "conf", "Failed to copy ha.conf.");
            return -1;
        }
        return 0;
    }
    return BlankMaster();
}
