#include <strings.h>

#include <cstdio>

#include "core/error.h"
#include "core/file.h"
#include "core/hash.h"
#include "core/list.h"
#include "core/log.h"
#include "core/str.h"
#include "core/util.h"
#include "hw/disk.h"
#include "hw/system.h"

namespace {

// Derives the machine's column of the defaults file: one line per card and
// protocol, "no" where the machine is not named.
bool BuildSupportedList(const char *szModel) {
    if (BLIBCFileIsRegular(BREN_ADAPTER_CARDS_DEFAULTS) != 1) {
        BLOG_ERR(BREN_ADAPTER_CARDS_DEFAULTS " does not exist!");
        return false;
    }
    SzHash *pHash = BLIBCSzHashAlloc(1024);
    if (!pHash) {
        BLOG_ERR("failed to alloc hash, " BLIBC_ERR_FMT, BLIBC_ERR_ARGS);
        return false;
    }
    bren::ScopeExit freeHash([&pHash] { BLIBCSzHashFree(pHash); });
    SzList *pList = BLIBCSzListAlloc(1024);
    if (!pList) {
        BLOG_ERR("failed to alloc list, " BLIBC_ERR_FMT, BLIBC_ERR_ARGS);
        return false;
    }
    bren::ScopeExit freeList([&pList] { BLIBCSzListFree(pList); });
    if (BLIBCFileEnumSection(BREN_ADAPTER_CARDS_DEFAULTS, &pList) <= 0) {
        BLOG_ERR("did not get any section, " BLIBC_ERR_FMT, BLIBC_ERR_ARGS);
        return false;
    }
    for (int i = 0; i < pList->nItem; ++i) {
        const char *szSection = BLIBCSzListGet(pList, i);
        char szValue[32];
        if (BLIBCFileGetSectionValue(BREN_ADAPTER_CARDS_DEFAULTS, szSection, szModel, szValue, sizeof szValue) != 0)
            std::snprintf(szValue, sizeof szValue, "%s", "no");
        if (BLIBCSzHashSetValue(&pHash, szSection, szValue) < 0) {
            BLOG_ERR("failed to set key-value pair %s-%s", szSection, szValue);
            return false;
        }
    }
    if (BLIBCFileSetPair(BREN_ADAPTER_CARDS_RUN, pHash, nullptr) != 0) {
        BLOG_ERR("failed to set pairs to %s", BREN_ADAPTER_CARDS_RUN);
        return false;
    }
    return true;
}

}  // namespace

int BRENExternalAdapterCardConf(const char *szCardModel, const char *szProtocol) {
    if (!szCardModel || !szProtocol) {
        BLOG_ERR("device path should not be NULL");
        return -1;
    }
    char szModel[32];
    if (BRENHwVersionGet(szModel, sizeof szModel) != 0) {
        BLOG_ERR("Failed to get model name");
        return -1;
    }
    if (BLIBCStrTrimSpace(szModel, nullptr) <= 0) {
        BLOG_ERR("Failed to strip model name [%s]", szModel);
        return -1;
    }
    if (BLIBCFileIsRegular(BREN_ADAPTER_CARDS_RUN) != 1) {
        bool built = false;
        try {
            built = BuildSupportedList(szModel);
        } catch (...) {
            BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        }
        if (!built) {
            BLOG_ERR("failed to generate supported list conf");
            return -1;
        }
    }
    char szKey[32];
    std::snprintf(szKey, sizeof szKey, "%s_%s", szCardModel, szProtocol);
    char szValue[32];
    if (BLIBCFileGetKeyValue(BREN_ADAPTER_CARDS_RUN, szKey, szValue, sizeof szValue, 0) <= 0) {
        BLOG_ERR("failed to get %s value of %s in %s", szProtocol, szCardModel, BREN_ADAPTER_CARDS_RUN);
        return -1;
    }
    return strcasecmp(szValue, "yes") == 0 ? 1 : 0;
}
