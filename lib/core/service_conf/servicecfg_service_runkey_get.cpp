#include <strings.h>

#include <string_view>

#include "core/error.h"
#include "core/service.h"
#include "service_conf/service_conf_internal.h"

int BRENServiceCfgServiceRunKeyGet(const char *szService, int *pRunKey) {
    if (!szService || !pRunKey) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    bren::service::JsonRef root(BRENServiceCfgRootObjectGet(szService));
    if (!root) return -1;
    return bren::service::RunKeyFromObject(root.get(), pRunKey);
}

namespace bren::service {

int RunKeyFromObject(json_object *root, int *pRunKey) {
    char szAutoStart[6] = "";
    char szPause[6] = "";
    if (StringValueFromObject(root, "auto_start", szAutoStart, sizeof szAutoStart) != 1) return -1;
    if (StringValueFromObject(root, "pause", szPause, sizeof szPause) < 0) return -1;

    if (::strcasecmp(szAutoStart, "yes") == 0) {
        *pRunKey = ::strcasecmp(szPause, "yes") == 0 ? SERVICE_RUNKEY_PAUSED : SERVICE_RUNKEY_ENABLED;
    } else if (std::string_view(szAutoStart) == "no") {
        *pRunKey = SERVICE_RUNKEY_DISABLED;
    } else if (std::string_view(szAutoStart) == "pause") {
        *pRunKey = SERVICE_RUNKEY_PAUSED;
    } else {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_FORMAT);
        return -1;
    }
    return 0;
}

}  // namespace bren::service
