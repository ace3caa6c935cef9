#include "hook/hook_internal.h"

#include "core/log.h"

namespace updater::hook {

int TableRun(const HookEntry *pTable, int fPre, uint32_t buildNumber) {
    for (const HookEntry *e = pTable; e->action; ++e) {
        const int ret = HookActionsRun(e, buildNumber);
        if (ret == 0) continue;
        if (fPre) {
            if (e->type == HOOK_TYPE_HARD) {
                BLOG_ERR("upgrade flow is interruptted by hard type pre-hook, err=%d", ret);
                return ret;
            }
        } else {
            BLOG_ERR("post-hook of version %d failed, err=%d", static_cast<int>(e->version), ret);
        }
    }
    return 0;
}

}  // namespace updater::hook
