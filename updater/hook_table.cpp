#include "hapeer/hapeer.h"
#include "hook/hook.h"
#include "keyvault/keyvault.h"

// Order matters: the cluster is prepared before the HA peer, and a failing
// hard row stops the rows after it.
const HookEntry g_rgPreHooks[] = {
    {0, VmUpgradePrepare, HOOK_TYPE_HARD},
    {0, HaAisPatchRemoteBuiltin, HOOK_TYPE_HARD},
    {0, HaAisPatchRemote, HOOK_TYPE_HARD},
    {0, HaInfoRemoteCopy, HOOK_TYPE_HARD},
    {23722, UpdateBrenPKIVaultKey, HOOK_TYPE_SOFT},
    {25000, KptiSettingSync, HOOK_TYPE_HARD},
    {0, nullptr, 0},
};

const HookEntry g_rgPostHooks[] = {
    {0, VmUpgradePrepareRollback, HOOK_TYPE_HARD},
    {0, nullptr, 0},
};
