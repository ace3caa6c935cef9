#include <cstdlib>

#include "core/file.h"
#include "core/log.h"
#include "hook/hook.h"
#include "hook/hook_internal.h"

int HookRun(int fPre) {
    char szBuild[16] = "";
    // An unknown installed build counts as 0, with which every versioned
    // action applies.
    if (BLIBCFileGetKeyValue(HOOK_VERSION_FILE, "buildnumber", szBuild, sizeof szBuild, 0) <= 0) {
        BLOG_ERR("Failed to get buildnum from %s", HOOK_VERSION_FILE);
        szBuild[0] = '\0';
    }
    const auto build = static_cast<uint32_t>(std::strtoul(szBuild, nullptr, 10));
    return updater::hook::TableRun(fPre ? g_rgPreHooks : g_rgPostHooks, fPre, build);
}
