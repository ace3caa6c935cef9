#include <unistd.h>

#include "core/file.h"
#include "core/log.h"
#include "core/service.h"
#include "service_conf/service_conf_internal.h"

json_object *BRENServiceCfgLevelObjectGet(const char *szService, int level) {
    char szPath[4095];
    if (BRENServiceCfgConfigPathGet(level, szService, szPath, sizeof szPath) != 0) {
        BLOG_ERR("Fail to get config for service [%s]", szService ? szService : "(null)");
        return nullptr;
    }
    const bool fRegular = BLIBCFileIsRegular(szPath) == 1;
    if (level == SERVICE_CFG_LEVEL_DEFAULT && !fRegular) {
        BLOG_ERR("service config for service [%s] is not exist", szService);
        return nullptr;
    }

    // A missing change file, or one that does not parse, changes nothing.
    bren::service::JsonRef obj(fRegular ? json_object_from_file(szPath) : nullptr);
    if (!obj) obj.reset(json_object_new_object());
    if (!obj) {
        BLOG_ERR("Failed to create json object for service [%s]", szService);
        return nullptr;
    }

    if (level == SERVICE_CFG_LEVEL_DEFAULT) {
        if (!json_object_is_type(obj.get(), json_type_object)) {
            BLOG_ERR("Incorrect object format on service [%s]", szService);
            return nullptr;
        }
        if (BRENServiceCfgValidate(szPath) != 0) {
            BLOG_ERR("Failed to validate service file [%s]", szService);
            return nullptr;
        }
        return obj.release();
    }
    if (!json_object_is_type(obj.get(), json_type_object)) {
        // Dropping the file repairs the level: the release's values apply again.
        BLOG_ERR("Incorrect object format on service [%s] type [%d] config, remove file [%s]", szService, level,
                 szPath);
        ::unlink(szPath);
        return nullptr;
    }
    return obj.release();
}
