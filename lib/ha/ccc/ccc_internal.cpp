#include "ccc/ccc_internal.h"

#include <sys/stat.h>

#include "core/file.h"
#include "core/proc.h"
#include "ha/ccc.h"

namespace bren::ccc {

Head CommonHead(int *pCompat) {
    if (CCCIsIncompatibleUpgrading() == 1) return Head::Already;
    *pCompat = CCCCheckCompatibleVersion();
    struct stat st;
    if (::lstat(CCC_FORCE_INCOMPATIBLE, &st) == 0) return Head::Incompatible;
    if (*pCompat == 0) return Head::Compatible;
    if (*pCompat == 2) return Head::Incompatible;
    return Head::Failure;
}

bool ToolExists(const char *szPath) { return BLIBCFileIsRegular(szPath) == 1; }

int RunTool(const char *szPath, const char *szArg) { return BLIBCExec(szPath, szArg, nullptr, nullptr, nullptr); }

}  // namespace bren::ccc
