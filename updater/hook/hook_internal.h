// The walk over one hook table, apart from where its build number comes
// from.
#pragma once

#include <cstdint>

#include "hook/hook.h"

namespace updater::hook {

// Runs the applicable rows of pTable (ended by a row without action) as
// HookRun does: fPre stops at a failing hard row and returns its code.
int TableRun(const HookEntry *pTable, int fPre, uint32_t buildNumber);

}  // namespace updater::hook
