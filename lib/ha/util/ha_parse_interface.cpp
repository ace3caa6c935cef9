#include <cstdio>

#include "core/error.h"
#include "ha/ha.h"
#include "ha/util.h"

int HAParseInterface(const char *szName, HAInterface *pIf) {
    if (!szName || !pIf) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    const int kind = HAGetInterfaceKind(szName);
    if (kind == HA_IF_NONE) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_INDEX);
        return -1;
    }
    pIf->kind = kind;
    if (std::sscanf(szName, "%*8[a-z_]%2d", &pIf->index) != 1) {
        HA_LOG(ERROR, "util", "Failed to get index from %s", szName);
        return -1;
    }
    return 0;
}
