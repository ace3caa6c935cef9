#include "ha/ha_internal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "core/file.h"
#include "core/log.h"
#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/priority.h"
#include "ha/status.h"

namespace bren::ha {

RaisedPriority::RaisedPriority() {
    if (HACheckIfChangePriority() != 1) return;
    if (HAGetPriority(&nice_, &ioprio_, &oomScoreAdj_, &oomAdj_) != 1) return;
    HASetPriority(HA_PRIORITY_RAISED_NICE, HA_PRIORITY_RAISED_IOPRIO, HA_PRIORITY_RAISED_OOM_SCORE_ADJ,
                  HA_PRIORITY_RAISED_OOM_ADJ);
    raised_ = true;
}

RaisedPriority::~RaisedPriority() {
    // Only the out-of-memory file that was read is written back.
    if (raised_) HASetPriority(nice_, ioprio_, oomScoreAdj_, oomAdj_);
}

int ReadProgress(const char *szKey, const char *szWord, int *pProgress) {
    if (!pProgress) {
        HA_LOG(ERROR, "ha", "%s", std::strerror(EINVAL));
        return -1;
    }
    *pProgress = 0;
    char value[HA_CONF_VALUE_MAX];
    if (BLIBCFileGetKeyValue(HA_STATUS_FILE, szKey, value, sizeof value, 0) <= 0) {
        HA_LOG(ERROR, "ha", "Failed to get %s progress " BLIBC_ERR_FMT, szWord, BLIBC_ERR_ARGS);
        return -1;
    }
    *pProgress = static_cast<int>(std::strtol(value, nullptr, 10));
    return 0;
}

int WriteProgress(const char *szKey, const char *szWord, int progress) {
    char value[16];
    std::snprintf(value, sizeof value, "%d", progress);
    if (BLIBCFileSetKeyValue(HA_STATUS_FILE, szKey, value, HA_CONF_LINE_FORMAT) != 1) {
        HA_LOG(ERROR, "ha", "Failed to set %s progress " BLIBC_ERR_FMT, szWord, BLIBC_ERR_ARGS);
        return -1;
    }
    return 0;
}

}  // namespace bren::ha
