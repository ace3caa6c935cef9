#include "ha/ha_internal.h"
#include "ha/status.h"

int HASetBindingProgress(int progress) { return bren::ha::WriteProgress("BINDING", "binding", progress); }
