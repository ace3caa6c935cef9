#include "core/error.h"
#include "core/log.h"
#include "core/service.h"
#include "service_conf/service_conf_internal.h"

namespace {

// A new array of the list's strings in list order; nullptr when it holds
// none (the key is then left out) or on failure (*pfFailed set).
json_object *ArrayOf(const SzList *pList, bool *pfFailed) {
    *pfFailed = false;
    if (!pList || pList->nItem <= 0) return nullptr;
    bren::service::JsonRef array(json_object_new_array());
    if (!array) {
        *pfFailed = true;
        return nullptr;
    }
    for (int i = 0; i < pList->nItem; ++i) {
        const char *sz = BLIBCSzListGet(pList, i);
        if (!sz) continue;
        json_object *str = json_object_new_string(sz);
        if (!str || json_object_array_add(array.get(), str) != 0) {
            json_object_put(str);
            *pfFailed = true;
            return nullptr;
        }
    }
    return array.release();
}

}  // namespace

int BRENServiceCfgConfigInfoSet(const char *szService, int id, const SzList *pList) {
    const bren::service::InfoItem *item = bren::service::InfoItemFind(id);
    if (!szService || !item) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    // Only the item's own level is changed: the merged view would copy the
    // release's values into the change file.
    bren::service::JsonRef root(BRENServiceCfgLevelObjectGet(szService, item->level));
    if (!root) {
        BLOG_ERR("Failed to get json object for set service config info");
        return -1;
    }
    if (!json_object_is_type(root.get(), json_type_object)) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_FORMAT);
        return -1;
    }

    json_object *parent = root.get();
    if (item->szParent) {
        parent = bren::service::Member(root.get(), item->szParent);
        if (!json_object_is_type(parent, json_type_object)) {
            parent = json_object_new_object();
            if (!parent || json_object_object_add(root.get(), item->szParent, parent) != 0) {
                json_object_put(parent);
                BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
                return -1;
            }
        }
    }
    json_object_object_del(parent, item->szKey);

    bool fFailed = false;
    json_object *array = ArrayOf(pList, &fFailed);
    if (fFailed) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return -1;
    }
    if (array && json_object_object_add(parent, item->szKey, array) != 0) {
        json_object_put(array);
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
        return -1;
    }
    return BRENServiceCfgRootObjectSet(szService, root.get(), item->level);
}
