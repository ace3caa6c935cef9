#include <cstdlib>

#include "core/conf.h"
#include "core/file.h"
#include "core/log.h"
#include "core/proc.h"
#include "ha/ha.h"
#include "hapeer/hapeer.h"
#include "hapeer/hapeer_internal.h"
#include "hook/hook.h"

namespace {

// The local setting: 1 enabled, 0 disabled, -1 not known (logged).
int LocalSetting() {
    FILE *fp = BLIBCPopen(HAPEER_WEBAPI, "r", "--exec", "api=BREN.Core.Hardware.SpectreMeltdown", "method=get",
                          "version=1", static_cast<const char *>(nullptr));
    if (!fp) {
        BLOG_ERR("Failed to get KPTI setting");
        return -1;
    }
    char *szReply = nullptr;
    const int cb = ProcessOutputRead(fp, &szReply);
    BLIBCPclose(fp);
    if (cb <= 1) {
        std::free(szReply);
        BLOG_ERR("Failed to read process output");
        return -1;
    }
    bool fEnabled = false;
    const bool found =
        updater::hapeer::JsonBool(szReply, "data", "enable_spectre_meltdown_mitigation", &fEnabled);
    std::free(szReply);
    if (!found) {
        BLOG_ERR("Failed to check KPTI resposne");
        return -1;
    }
    return fEnabled ? 1 : 0;
}

}  // namespace

int KptiSettingSync() {
    if (!HAIsRunning() || !HAIsRoleActive()) return 0;
    BLOG_ERR("Start synchronizing KPTI setting");
    // A pair whose state cannot be told still gets the setting.
    if (HAIsPassiveExist() == 0) {
        BLOG_ERR("Cluster without passive server, skip synchronizing KPTI setting");
        return 0;
    }
    if (BLIBCFileCheckKeyValue(kBrenInfoDefaults, "support_spectre_meltdown_mitigation", "yes", 0) != 1) {
        BLOG_ERR("Do not support KPTI");
        return 0;
    }
    BLOG_ERR("Retrieving KPTI setting");
    const int enabled = LocalSetting();
    if (enabled < 0) {
        BLOG_ERR("Failed to get local KPTI setting");
        return -1;
    }
    BLOG_ERR("KPTI setting: %s", enabled ? "enabled" : "disabled");
    BLOG_ERR("Setting remote KPTI");
    if (!HaRemoteCommand(enabled)) {
        BLOG_ERR("Failed to set remote KPTI");
        return -1;
    }
    BLOG_ERR("Succeeded in synchronizing KPTI setting");
    return 0;
}
