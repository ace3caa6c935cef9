#include <strings.h>
#include <syslog.h>

#include <cstdio>

#include "hw/disk_action.h"

namespace {

// Indexed by the action code.
const char *const kKeywords[] = {
    "APM_255",        "APM_254",     "NCQ_OFF",           "NCQ_ON",
    "WD_IDLE_CHECK",  "DSLEEP_WCACHE_OFF", "WD_IDLE_OFF", "WCACHE_OFF",
    "HIBERNATION_OFF", "DSLEEP_OFF", "TIMEOUT_15",        "TIMEOUT_23",
    "SECERA_OFF",     "EPC_OFF",     "SCT_OFF",           "WCACHE_OFF_DISABLE",
    "TRIM_OFF",       "DZAT_OFF",    "DSL_OFF",           "NCQ_ADJUST",
    "DUMMY",          "START_STOP",  "FW_UPGRADE_IN_VKS_UPGRADE",
};

}  // namespace

int BRENDiskParseAction(const char *szKeyword, int32_t *pAction, char *szName, int cbName) {
    if (!szKeyword || !pAction || !szName || cbName <= 0) return -1;
    for (int32_t i = 0; i < static_cast<int32_t>(sizeof kKeywords / sizeof kKeywords[0]); ++i) {
        if (strcasecmp(szKeyword, kKeywords[i]) != 0) continue;
        *pAction = i;
        std::snprintf(szName, static_cast<size_t>(cbName), "%s", kKeywords[i]);
        return 0;
    }
    *pAction = BREN_DISK_ACTION_UNKNOWN;
    syslog(LOG_DEBUG, "%s:%d No such case in action. [%s]", __FILE__, __LINE__, szKeyword);
    return -1;
}
