#include "ha/ha_internal.h"
#include "ha/status.h"

int HAGetUnbindingProgress(int *pProgress) { return bren::ha::ReadProgress("UNBINDING", "unbinding", pProgress); }
