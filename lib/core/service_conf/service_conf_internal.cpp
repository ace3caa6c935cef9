#include "service_conf/service_conf_internal.h"

#include "core/service.h"

namespace bren::service {

namespace {

const InfoItem kItems[] = {
    {SERVICE_INFO_VOLUME, "volume", "required_resource", SERVICE_CFG_LEVEL_OVERRIDE},
    {SERVICE_INFO_SHARE, "share", "required_resource", SERVICE_CFG_LEVEL_OVERRIDE},
    {SERVICE_INFO_UPSTART, "upstart", "init_job_map", SERVICE_CFG_LEVEL_OVERRIDE},
    {SERVICE_INFO_SYSV, "sysv", "init_job_map", SERVICE_CFG_LEVEL_OVERRIDE},
    {SERVICE_INFO_REQUIRED_SERVICE, "required_brenservice", nullptr, SERVICE_CFG_LEVEL_OVERRIDE},
    {SERVICE_INFO_CONFLICT_SERVICE, "conflict_brenservice", nullptr, SERVICE_CFG_LEVEL_OVERRIDE},
    {SERVICE_INFO_FIREWALL, "firewall_section_map", nullptr, SERVICE_CFG_LEVEL_OVERRIDE},
    {SERVICE_INFO_CUSTOM, "custom", nullptr, SERVICE_CFG_LEVEL_RUNTIME},
    {SERVICE_INFO_REQUEST_SERVICE, "request_service", nullptr, SERVICE_CFG_LEVEL_OVERRIDE},
};

}  // namespace

const InfoItem *InfoItemFind(int id) {
    for (const InfoItem &item : kItems)
        if (item.id == id) return &item;
    return nullptr;
}

json_object *Member(json_object *obj, const char *szKey) {
    json_object *member = nullptr;
    if (!json_object_is_type(obj, json_type_object) || !json_object_object_get_ex(obj, szKey, &member))
        return nullptr;
    return member;
}

}  // namespace bren::service
