#include "core/service.h"

int BRENServiceCfgRootObjectSet(const char *szService, json_object *pObj, int level) {
    char szPath[4095];
    if (BRENServiceCfgConfigPathGet(level, szService, szPath, sizeof szPath) != 0) return -1;
    return BRENServiceCfgObjectWrite(szPath, pObj);
}
