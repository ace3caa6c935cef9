// Shared internals of the service configuration family.
#pragma once

#include <json-c/json.h>

#include "core/list.h"

namespace bren::service {

inline constexpr const char kDefaultDir[] = "/usr/bren/etc/brenservice.d";
inline constexpr const char kErrorDir[] = "/usr/bren/etc/brenservice.d/error";

// One information item: where its array lives and which level keeps it.
struct InfoItem {
    int id;
    const char *szKey;
    const char *szParent;  // nullptr: the top level
    int level;
};

// The item of id, or nullptr when id is not a single known item.
const InfoItem *InfoItemFind(int id);

// Owner of one json-c reference.
class JsonRef {
public:
    JsonRef() = default;
    explicit JsonRef(json_object *p) : p_(p) {}
    JsonRef(const JsonRef &) = delete;
    JsonRef &operator=(const JsonRef &) = delete;
    ~JsonRef() { json_object_put(p_); }
    json_object *get() const { return p_; }
    json_object *release() {
        json_object *p = p_;
        p_ = nullptr;
        return p;
    }
    void reset(json_object *p = nullptr) {
        json_object_put(p_);
        p_ = p;
    }
    explicit operator bool() const { return p_ != nullptr; }

private:
    json_object *p_ = nullptr;
};

// The bodies of BRENServiceCfgConfigInfoGet, BRENServiceCfgStringValueGet
// and BRENServiceCfgServiceRunKeyGet over an effective configuration that
// was read already (arguments checked).
int ConfigInfoFromObject(json_object *root, const InfoItem *item, SzList **ppList);
int StringValueFromObject(json_object *root, const char *szKey, char *szBuf, int cbBuf);
int RunKeyFromObject(json_object *root, int *pRunKey);

// The member szKey of obj (borrowed), or nullptr when obj is no object or
// lacks it.
json_object *Member(json_object *obj, const char *szKey);

}  // namespace bren::service
