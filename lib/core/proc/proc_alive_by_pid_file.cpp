#include "core/proc.h"

int BLIBCProcAliveByPidFile(const char *szPath) { return BLIBCProcSignalByPidFile(szPath, 0) == 0 ? 1 : 0; }
