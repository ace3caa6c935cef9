#include <json-c/json.h>

#include <cstdio>

#include "hw/disk_compatibility.h"

int BRENJsonStringGet(json_object *pObj, const char *szKey, char *szBuf, int cbBuf) {
    json_object *pVal = nullptr;
    if (!pObj || !szKey || !szBuf || cbBuf <= 0 || !json_object_object_get_ex(pObj, szKey, &pVal)) return -1;
    std::snprintf(szBuf, static_cast<size_t>(cbBuf), "%s", json_object_get_string(pVal));
    return 0;
}
