#include <cerrno>
#include <cstring>

#include "core/error.h"
#include "core/file.h"
#include "core/util.h"
#include "conf/conf_internal.h"
#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/util.h"

bool HAConfReadKey(const char *szFile, const char *szKey, char *szValue) {
    if (!szFile || !szKey || !szValue) {
        bren::ha::conf::LogInvalid(__LINE__);
        return false;
    }
    SzList *pKeys = BLIBCSzListAlloc(1024);
    SzHash *pHash = BLIBCSzHashAlloc(1024);
    bren::ScopeExit release([&] {
        BLIBCSzListFree(pKeys);
        BLIBCSzHashFree(pHash);
    });
    if (!pKeys || !pHash) {
        HA_LOG(ERROR, "conf", "%s", std::strerror(ENOMEM));
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return false;
    }
    if (BLIBCSzListPush(&pKeys, szKey) < 0) {
        HA_LOG(ERROR, "conf", "Failed to push key into list");
        return false;
    }
    // A missing file or key is an answer, not a failure to report.
    if (BLIBCFileGetKeys(szFile, pKeys, &pHash, "=") <= 0) return false;
    const char *value = BLIBCSzHashGetValue(pHash, szKey);
    if (!value) {
        HA_LOG(ERROR, "conf", "Failed to get value from hash");
        return false;
    }
    if (HASnprintf(szValue, HA_CONF_VALUE_MAX, "%s", value) < 0) {
        HA_LOG(ERROR, "conf", "%s", std::strerror(ENOBUFS));
        return false;
    }
    return true;
}
