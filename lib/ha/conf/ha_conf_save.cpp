#include <cstring>
#include <new>
#include <string>

#include "conf/conf_internal.h"
#include "core/file.h"
#include "core/util.h"
#include "ha/conf.h"
#include "ha/ha.h"

namespace {

bool StageField(SzHash **ppHash, const HAConfInfo *pInfo, int type, int index) {
    using namespace bren::ha::conf;
    char key[HA_CONF_KEY_MAX];
    if (!HAConfKeyName(type, index, key)) return false;
    const KeyField &entry = Key(type);
    const char *field = reinterpret_cast<const char *>(pInfo) + entry.offset + static_cast<size_t>(index) * entry.width;
    // A field the caller filled to the brim has no terminator of its own.
    const std::string value(field, strnlen(field, entry.width));
    if (!ValueFitsLine(value.c_str())) {
        LogInvalid(__LINE__);
        return false;
    }
    if (BLIBCSzHashSetValue(ppHash, key, value.c_str()) < 0) {
        HA_LOG(ERROR, "conf", "Failed to set hash, key: %s, value: %s", key, value.c_str());
        return false;
    }
    return true;
}

bool StageAll(SzHash **ppHash, const HAConfInfo *pInfo) {
    for (int type = 0; type <= HA_CONF_REAL_LAST; ++type) {
        // The cluster key is written only by the package.
        if (type == HA_CONF_COROSYNC_KEY) continue;
        const int count = bren::ha::conf::IsIndexed(type) ? HA_CONF_IF_COUNT : 1;
        for (int index = 0; index < count; ++index) {
            if (!StageField(ppHash, pInfo, type, index)) return false;
        }
    }
    return true;
}

}  // namespace

int HAConfSave(const HAConfInfo *pInfo) {
    if (!pInfo) {
        bren::ha::conf::LogInvalid(__LINE__);
        return -1;
    }
    SzHash *pHash = BLIBCSzHashAlloc(1024);
    if (!pHash) {
        HA_LOG(ERROR, "conf", "Failed to alloc");
        return -1;
    }
    bren::ScopeExit freeHash([&] { BLIBCSzHashFree(pHash); });
    try {
        if (!StageAll(&pHash, pInfo)) return -1;
    } catch (const std::bad_alloc &) {
        HA_LOG(ERROR, "conf", "Failed to alloc");
        return -1;
    }
    if (BLIBCFileSetKeys(HA_CONF_MASTER, pHash, nullptr, HA_CONF_LINE_FORMAT) < 1) {
        HA_LOG(ERROR, "conf", "Failed to set keys to ha.conf");
        return -1;
    }
    return 0;
}
