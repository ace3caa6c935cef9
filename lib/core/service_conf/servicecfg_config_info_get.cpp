#include "core/error.h"
#include "core/service.h"
#include "service_conf/service_conf_internal.h"

int BRENServiceCfgConfigInfoGet(const char *szService, int id, SzList **ppList) {
    const bren::service::InfoItem *item = bren::service::InfoItemFind(id);
    if (!szService || !ppList || !*ppList || !item) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    bren::service::JsonRef root(BRENServiceCfgRootObjectGet(szService));
    if (!root) return -1;
    return bren::service::ConfigInfoFromObject(root.get(), item, ppList);
}

namespace bren::service {

int ConfigInfoFromObject(json_object *root, const InfoItem *item, SzList **ppList) {
    if (!json_object_is_type(root, json_type_object)) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_FORMAT);
        return -1;
    }
    json_object *parent = root;
    if (item->szParent) {
        if (!json_object_object_get_ex(root, item->szParent, &parent)) return 0;
        if (!json_object_is_type(parent, json_type_object)) {
            BLIBC_SET_ERR(BLIBC_ERR_BAD_FORMAT);
            return -1;
        }
    }
    return BRENServiceCfgListGetFromArray(parent, item->szKey, ppList) < 0 ? -1 : 0;
}

}  // namespace bren::service
