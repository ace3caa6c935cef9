#include "ha/ha_internal.h"
#include "ha/status.h"

int HASetUnbindingProgress(int progress) { return bren::ha::WriteProgress("UNBINDING", "unbinding", progress); }
