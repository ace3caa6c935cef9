// Hook actions keyed by build number (-k pre|post).
#pragma once

int HookRun(int fPre);
