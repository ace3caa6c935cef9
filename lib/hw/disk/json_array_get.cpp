#include <json-c/json.h>

#include "hw/disk_compatibility.h"

json_object *BRENJsonArrayGet(json_object *pObj, const char *szKey) {
    json_object *pVal = nullptr;
    if (!pObj || !szKey || !json_object_object_get_ex(pObj, szKey, &pVal)) return nullptr;
    return json_object_is_type(pVal, json_type_array) ? pVal : nullptr;
}
