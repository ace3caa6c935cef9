#include <cstring>
#include <string>

#include "core/error.h"
#include "core/service.h"
#include "core/util.h"

int BRENServiceEnum(SzList **ppList) {
    if (!ppList || !*ppList) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    SzList *paths = BLIBCSzListAlloc(512);
    if (!paths) return -1;
    bren::ScopeExit freePaths([&] { BLIBCSzListFree(paths); });
    if (BRENServiceCfgEnum(&paths) != 0) return -1;

    for (int i = 0; i < paths->nItem; ++i) {
        const char *szPath = BLIBCSzListGet(paths, i);
        if (!szPath) continue;
        const char *szSlash = std::strrchr(szPath, '/');
        std::string name(szSlash ? szSlash + 1 : szPath);
        // Every enumerated file ends in ".cfg".
        if (name.size() < 4) continue;
        name.resize(name.size() - 4);
        if (BLIBCSzListPush(ppList, name.c_str()) < 0) return -1;
    }
    return 0;
}
