#include <cstdlib>

#include "ccc/ccc_internal.h"
#include "core/file.h"
#include "ha/ccc.h"

int CCCGetCompatibilityRecord(int *pVernum, int *pCritnum) {
    if (!pVernum || !pCritnum) {
        BLOG_ERR("error parameter");
        return -1;
    }
    char szVernum[64] = "";
    char szCritnum[16] = "";
    // Half an override is no override.
    if (BLIBCFileIsRegular(CCC_RECORD_OVERRIDE) == 1 &&
        BLIBCFileGetKeyValue(CCC_RECORD_OVERRIDE, "vernum_compatible", szVernum, sizeof szVernum, 0) > 0 &&
        BLIBCFileGetKeyValue(CCC_RECORD_OVERRIDE, "critnum_compatible", szCritnum, sizeof szCritnum, 0) > 0) {
        *pVernum = static_cast<int>(std::strtol(szVernum, nullptr, 10));
        *pCritnum = static_cast<int>(std::strtol(szCritnum, nullptr, 10));
        BLOG_ERR("use compatibility.record.overwrite.qc %d:%d", *pVernum, *pCritnum);
        return 0;
    }
    *pVernum = CCC_VERNUM_COMPATIBLE;
    *pCritnum = CCC_CRITNUM_COMPATIBLE;
    return 0;
}
