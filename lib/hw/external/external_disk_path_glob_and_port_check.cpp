#include <glob.h>

#include <cstring>

#include "core/list.h"
#include "core/log.h"
#include "core/util.h"
#include "hw/disk.h"

namespace {

bool Wanted(int portType, const int *rgPortType, int nPortType) {
    if (!rgPortType) return portType != BREN_PORT_BLOCKED;
    for (int i = 0; i < nPortType; ++i) {
        if (rgPortType[i] == portType) return true;
    }
    return false;
}

}  // namespace

int BRENDiskPathGlobAndPortCheck(const SzList *pPatterns, const int *rgPortType, int nPortType, SzList **ppOut) {
    if (!pPatterns || !ppOut || !*ppOut || (rgPortType && nPortType <= 0) || (!rgPortType && nPortType > 0)) {
        BLOG_ERR("Bad parameter");
        return -1;
    }
    for (int i = 0; i < pPatterns->nItem; ++i) {
        const char *szPattern = BLIBCSzListGet(pPatterns, i);
        glob_t g{};
        bren::ScopeExit freeGlob([&g] { globfree(&g); });
        switch (glob(szPattern, 0, nullptr, &g)) {
        case 0: break;
        case GLOB_NOMATCH: continue;
        case GLOB_NOSPACE: BLOG_ERR("out of memory to alloc glob function when looking for:%s", szPattern); return -1;
        case GLOB_ABORTED: BLOG_ERR("read error :%s", szPattern); return -1;
        default: return -1;
        }
        for (size_t m = 0; m < g.gl_pathc; ++m) {
            const char *slash = std::strrchr(g.gl_pathv[m], '/');
            if (!slash) continue;
            const char *szName = slash + 1;
            if (!Wanted(BRENExternalDiskPortCheck(szName), rgPortType, nPortType)) continue;
            if (BLIBCSzListPush(ppOut, szName) < 0) return -1;
        }
    }
    return 0;
}
