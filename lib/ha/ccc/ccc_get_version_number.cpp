#include <cstdlib>

#include "ccc/ccc_internal.h"
#include "core/error.h"
#include "core/file.h"
#include "core/log.h"
#include "ha/ccc.h"

int CCCGetVersionNumber(int *pBuild, int *pSmallFix) {
    if (!pBuild || !pSmallFix) {
        BLOG_ERR("error parameter");
        return -1;
    }
    char szBuild[64] = "";
    char szSmallFix[16] = "";
    if (BLIBCFileGetKeyValue(CCC_SYS_VERSION, "buildnumber", szBuild, sizeof szBuild, 0) < 1) {
        BLOG_ERR("Get buildnumber fail" BLIBC_ERR_FMT, BLIBC_ERR_ARGS);
        return -1;
    }
    if (BLIBCFileGetKeyValue(CCC_SYS_VERSION, "smallfixnumber", szSmallFix, sizeof szSmallFix, 0) < 1) {
        BLOG_ERR("Get smallfixnumber fail" BLIBC_ERR_FMT, BLIBC_ERR_ARGS);
        szSmallFix[0] = '\0';
    }
    *pBuild = static_cast<int>(std::strtol(szBuild, nullptr, 10));
    *pSmallFix = static_cast<int>(std::strtol(szSmallFix, nullptr, 10));
    return 0;
}
