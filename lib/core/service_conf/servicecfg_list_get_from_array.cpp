#include "core/error.h"
#include "core/service.h"
#include "service_conf/service_conf_internal.h"

int BRENServiceCfgListGetFromArray(json_object *pObj, const char *szKey, SzList **ppList) {
    if (!pObj || !szKey || !ppList || !*ppList) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    json_object *array = bren::service::Member(pObj, szKey);
    if (!json_object_is_type(array, json_type_array)) return 0;

    const size_t count = json_object_array_length(array);
    for (size_t i = 0; i < count; ++i) {
        json_object *item = json_object_array_get_idx(array, i);
        if (!json_object_is_type(item, json_type_string)) continue;
        const char *sz = json_object_get_string(item);
        if (BLIBCSzListFind(*ppList, sz) >= 0) continue;
        if (BLIBCSzListPush(ppList, sz) < 0) return -1;
    }
    return (*ppList)->nItem;
}
