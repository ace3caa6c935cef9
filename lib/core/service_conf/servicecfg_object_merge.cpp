#include "core/service.h"
#include "service_conf/service_conf_internal.h"

void BRENServiceCfgObjectMerge(json_object *pSrc, json_object *pDst) {
    if (!json_object_is_type(pSrc, json_type_object) || !json_object_is_type(pDst, json_type_object)) return;
    // A member replaces the whole member of the same name: no deeper merge.
    json_object_object_foreach(pSrc, szKey, pValue) {
        json_object_object_add(pDst, szKey, json_object_get(pValue));
    }
}
