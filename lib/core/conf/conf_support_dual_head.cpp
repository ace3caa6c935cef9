#include "conf/conf_internal.h"
#include "core/conf.h"
#include "core/log.h"

int BLIBCConfSupportDualHead() {
    static int s_cache = -1;
    if (s_cache >= 0) return s_cache;
    const char *untouched = nullptr;
    const int answer = ConfMarkedKeyIsYes("/tmp/.dualhead", "/tmp/.not.dualhead", kBrenInfoDefaults,
                                          "support_dual_head", &untouched);
    if (untouched) BLOG_ERR("Failed to touch '%s'", untouched);
    s_cache = answer;
    return answer;
}
