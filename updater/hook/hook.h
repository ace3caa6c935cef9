// Hook actions keyed by build number (-k pre|post).
//
// Each table row belongs to the installed releases up to its build number
// (0: every release).  Every action runs in a child process of its own and
// hands its result back as the child's exit status, so only the low 8 bits
// of an action's code survive (-1 arrives as 255).
#pragma once

#include <cstdint>
#include <cstdio>

// The installed system's release description; its buildnumber picks the
// actions that apply.
#define HOOK_VERSION_FILE "/etc.defaults/VERSION"

// A failing hard pre-hook stops the upgrade; a soft one is passed over.
enum : int {
    HOOK_TYPE_SOFT = 1,
    HOOK_TYPE_HARD = 2,
};

struct HookEntry {
    uint32_t version;   // last build the action is for; 0 = every build
    int (*action)();    // 0 success, else the failure code; null ends a table
    int type;           // HOOK_TYPE_*; read for pre-hooks only
};

// The two tables, each ended by a row without action.
extern const HookEntry g_rgPreHooks[];
extern const HookEntry g_rgPostHooks[];

// fPre 1: the pre table; 0: the post table.  0, or the code of the hard
// pre-hook that stopped the run.
int HookRun(int fPre);
// 0 when the entry does not apply or its action succeeded, -1 for a missing
// entry, else the action's code.
int HookActionsRun(const HookEntry *pEntry, uint32_t buildNumber);
// The child's exit status (0 to 255), or -1 when no child ran the action
// to its end.
int HookActionFork(int (*action)());
// Reads fp to its end into a new NUL-terminated buffer stored in *ppBuf
// (which must hold nullptr; the caller frees it).  The data length plus
// one, or 0 on failure.
int ProcessOutputRead(FILE *fp, char **ppBuf);

// The virtual-machine cluster around the upgrade: 0, or the upgrade's exit
// code for a cluster that cannot be prepared (56, 57, 58).
int VmUpgradePrepare();
// 0, or -1 when the rollback failed.
int VmUpgradePrepareRollback();
