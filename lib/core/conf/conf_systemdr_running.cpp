#include "conf/conf_internal.h"
#include "core/conf.h"
#include "core/log.h"

// No cache in memory: a tool that changes the setting replaces the marker,
// and every call looks again.
int BLIBCConfSystemDRRunning() {
    const char *untouched = nullptr;
    const int answer = ConfMarkedKeyIsYes("/tmp/.systemdr.running", "/tmp/.systemdr.not.running",
                                          kBrenInfoCurrent, "runsystemdr", &untouched);
    if (untouched) BLOG_ERR("Failed to touch '%s'", untouched);
    return answer;
}
