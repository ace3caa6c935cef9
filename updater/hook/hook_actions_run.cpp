#include "core/log.h"
#include "hook/hook.h"

int HookActionsRun(const HookEntry *pEntry, uint32_t buildNumber) {
    if (!pEntry || !pEntry->action) {
        BLOG_ERR("bad parameter");
        return -1;
    }
    if (pEntry->version != 0) {
        if (pEntry->version < buildNumber) return 0;
        BLOG_ERR("execute hook action for version: %d", static_cast<int>(pEntry->version));
    }
    const int ret = HookActionFork(pEntry->action);
    if (ret != 0) BLOG_ERR("failed to execute action: %d", static_cast<int>(pEntry->version));
    return ret;
}
