#include <cstring>

#include "closing/closing.h"
#include "core/error.h"
#include "core/file.h"
#include "core/list.h"
#include "core/log.h"
#include "core/service.h"
#include "core/util.h"

namespace {

// The services carry the mark only on this build's upgrades.
constexpr const char kMarkedBuild[] = "7135";

void Reset(const char *szService, SzList **ppCustom) {
    BLIBCSzListClear(*ppCustom);
    if (BRENServiceCfgConfigInfoGet(szService, SERVICE_INFO_CUSTOM, ppCustom) != 0) {
        BLOG_ERR("Failed to get info of %s " BLIBC_ERR_FMT, szService, BLIBC_ERR_ARGS);
        return;
    }
    int index = BLIBCSzListFind(*ppCustom, RESTART_REASON_MARK);
    if (index < 0) return;
    if (!BLIBCSzListRemove(*ppCustom, index) ||
        BRENServiceCfgConfigInfoSet(szService, SERVICE_INFO_CUSTOM, *ppCustom) != 0)
        BLOG_ERR("Failed to reset %s " BLIBC_ERR_FMT, szService, BLIBC_ERR_ARGS);
}

}  // namespace

void RestartReasonReset() {
    char szBuild[16] = "";
    if (BLIBCFileGetKeyValue("/etc.defaults/VERSION", "buildnumber", szBuild, sizeof szBuild, 0) <= 0) {
        BLOG_ERR("Failed to get build number " BLIBC_ERR_FMT, BLIBC_ERR_ARGS);
        return;
    }
    if (std::strcmp(szBuild, kMarkedBuild) != 0) {
        BLOG_ERR("No need to reset reason for v.%s ", szBuild);
        return;
    }
    BLOG_ERR("Start reset reason for v.%s ", szBuild);

    SzList *services = BLIBCSzListAlloc(1024);
    SzList *custom = BLIBCSzListAlloc(1024);
    bren::ScopeExit freeLists([&] {
        BLIBCSzListFree(services);
        BLIBCSzListFree(custom);
    });
    if (!services || !custom) {
        BLOG_ERR("Failed to alloc list " BLIBC_ERR_FMT, BLIBC_ERR_ARGS);
        return;
    }
    if (BRENServiceEnum(&services) != 0) {
        BLOG_ERR("Failed to enum service " BLIBC_ERR_FMT, BLIBC_ERR_ARGS);
        return;
    }
    for (int i = 0; i < services->nItem; ++i) {
        const char *szService = BLIBCSzListGet(services, i);
        if (szService && BRENServiceIsPackage(szService) == 1) Reset(szService, &custom);
    }
}
