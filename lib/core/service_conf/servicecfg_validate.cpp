#include <unistd.h>

#include <cerrno>

#include "core/error.h"
#include "core/log.h"
#include "core/service.h"
#include "service_conf/service_conf_internal.h"

namespace {

struct Rule {
    const char *szKey;
    const char *szParent;  // nullptr: the top level
    json_type type;
    bool optional;
};

// Checked in this order; the first failing rule rejects the file.
const Rule kRules[] = {
    {"service_name", nullptr, json_type_string, true},
    {"user_controllable", nullptr, json_type_string, true},
    {"support_one_click_enable", nullptr, json_type_string, true},
    {"auto_start", nullptr, json_type_string, false},
    {"volume", "required_resource", json_type_array, true},
    {"share", "required_resource", json_type_array, true},
    {"custom", "required_resource", json_type_array, true},
    {"init_job_map", nullptr, json_type_object, false},
    {"upstart", "init_job_map", json_type_array, false},
    {"sysv", "init_job_map", json_type_array, true},
    {"required_brenservice", nullptr, json_type_array, true},
    {"conflict_brenservice", nullptr, json_type_array, true},
    {"firewall_section_map", nullptr, json_type_array, true},
    {"status_hook", nullptr, json_type_string, true},
    {"start_hook", nullptr, json_type_string, true},
    {"stop_hook", nullptr, json_type_string, true},
    {"restart_hook", nullptr, json_type_string, true},
    {"reload_hook", nullptr, json_type_string, true},
    {"display_name", nullptr, json_type_string, true},
    {"skip_bootup_check", nullptr, json_type_string, true},
    {"request_service", nullptr, json_type_array, true},
    {"set_start_on_bootup", nullptr, json_type_string, true},
    {"set_stop_on_bootup", nullptr, json_type_string, true},
};

// Present members are looked up with json_object_object_get_ex so that a
// JSON null counts as present with the wrong type, not as absent.
bool Lookup(json_object *obj, const char *szKey, json_object **ppValue) {
    return json_object_is_type(obj, json_type_object) && json_object_object_get_ex(obj, szKey, ppValue);
}

bool RulePasses(json_object *root, const Rule &rule) {
    json_object *parent = root;
    if (rule.szParent) {
        if (!Lookup(root, rule.szParent, &parent)) {
            if (rule.optional) return true;
            BLOG_ERR("required object [%s] is not exist", rule.szParent);
            return false;
        }
        if (!json_object_is_type(parent, json_type_object)) {
            BLOG_ERR("[%s] is not a json type object", rule.szParent);
            return false;
        }
    }
    json_object *value = nullptr;
    if (!Lookup(parent, rule.szKey, &value)) {
        if (rule.optional) return true;
        BLOG_ERR("required key [%s] not exist", rule.szKey);
        return false;
    }
    if (!json_object_is_type(value, rule.type)) {
        BLOG_ERR("[%s] json type is not correct", rule.szKey);
        return false;
    }
    if (rule.type == json_type_array && json_object_array_length(value) == 0) {
        BLOG_ERR("[%s] json array is empty", rule.szKey);
        return false;
    }
    return true;
}

}  // namespace

int BRENServiceCfgValidate(const char *szPath) {
    if (!szPath) {
        BLOG_ERR("Bad Parameters.");
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    if (::access(szPath, R_OK) != 0) {
        BLIBC_SET_ERR(errno == ENOENT ? BLIBC_ERR_NOT_EXIST : BLIBC_ERR_SYSCALL);
        return -1;
    }
    bren::service::JsonRef root(json_object_from_file(szPath));
    if (!root) {
        BLOG_ERR("[%s] is not a json format file.", szPath);
        BLIBC_SET_ERR(BLIBC_ERR_BAD_FORMAT);
        return -1;
    }
    for (const Rule &rule : kRules) {
        if (!RulePasses(root.get(), rule)) {
            BLOG_ERR("[%s] CheckFromat failed", szPath);
            BLIBC_SET_ERR(BLIBC_ERR_BAD_FORMAT);
            return -1;
        }
    }
    return 0;
}
