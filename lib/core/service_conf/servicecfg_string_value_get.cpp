#include <cstdio>

#include "core/error.h"
#include "core/service.h"
#include "service_conf/service_conf_internal.h"

int BRENServiceCfgStringValueGet(const char *szService, const char *szKey, char *szBuf, int cbBuf) {
    if (!szService || !szKey || !szBuf || cbBuf <= 0) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    bren::service::JsonRef root(BRENServiceCfgRootObjectGet(szService));
    if (!root) return -1;
    return bren::service::StringValueFromObject(root.get(), szKey, szBuf, cbBuf);
}

namespace bren::service {

int StringValueFromObject(json_object *root, const char *szKey, char *szBuf, int cbBuf) {
    json_object *value = nullptr;
    if (!json_object_object_get_ex(root, szKey, &value)) return 0;
    if (!json_object_is_type(value, json_type_string)) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_FORMAT);
        return -1;
    }
    std::snprintf(szBuf, static_cast<size_t>(cbBuf), "%s", json_object_get_string(value));
    return 1;
}

}  // namespace bren::service
