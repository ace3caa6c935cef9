#include <initializer_list>

#include "core/service.h"
#include "service_conf/service_conf_internal.h"

json_object *BRENServiceCfgRootObjectGet(const char *szService) {
    json_object *root = BRENServiceCfgLevelObjectGet(szService, SERVICE_CFG_LEVEL_DEFAULT);
    if (!root) return nullptr;
    for (int level : {SERVICE_CFG_LEVEL_OVERRIDE, SERVICE_CFG_LEVEL_RUNTIME}) {
        bren::service::JsonRef changes(BRENServiceCfgLevelObjectGet(szService, level));
        BRENServiceCfgObjectMerge(changes.get(), root);
    }
    return root;
}
