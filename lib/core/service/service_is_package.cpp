#include <cstring>

#include "core/error.h"
#include "core/log.h"
#include "core/service.h"

int BRENServiceIsPackage(const char *szService) {
    BLIBC_CHECK_ARG_LOG(((void *)0) != szService, 0);
    char szValue[32] = "";
    if (BRENServiceCfgStringValueGet(szService, "is_package", szValue, sizeof szValue) != 1) return 0;
    return std::strcmp(szValue, "yes") == 0 ? 1 : 0;
}
