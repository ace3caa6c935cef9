#include "ha/ha_internal.h"
#include "ha/status.h"

int HAGetBindingProgress(int *pProgress) { return bren::ha::ReadProgress("BINDING", "binding", pProgress); }
