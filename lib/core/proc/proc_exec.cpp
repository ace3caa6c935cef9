#include "core/proc.h"

int BLIBCExec(const char *szPath, const char *a1, const char *a2, const char *a3, const char *a4) {
    return BLIBCExecl(szPath, PROC_FORK_DEFAULT, a1, a2, a3, a4, static_cast<const char *>(nullptr));
}
