#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/error.h"
#include "core/file.h"
#include "core/log.h"
#include "core/service.h"
#include "core/util.h"
#include "service_conf/service_conf_internal.h"

namespace {

// "%s/%s" into a 255-byte buffer; false when it does not fit, since a cut
// path would validate or move another file.
bool JoinPath(char (&szPath)[255], const char *szDir, const char *szName) {
    int len = std::snprintf(szPath, sizeof szPath, "%s/%s", szDir, szName);
    return len >= 0 && static_cast<size_t>(len) < sizeof szPath;
}

bool EndsWithCfg(const char *szName) {
    size_t len = std::strlen(szName);
    return len >= 4 && std::strcmp(szName + len - 4, ".cfg") == 0;
}

// An invalid release file is moved aside so that it is not offered again.
void MoveAside(const char *szPath, const char *szName) {
    char szTarget[255];
    if (!JoinPath(szTarget, bren::service::kErrorDir, szName)) return;
    if (::mkdir(bren::service::kErrorDir, 0755) != 0)
        BLOG_ERR("Failed to mkdir [%s] errno=%d/%m", bren::service::kErrorDir, errno);
    if (::rename(szPath, szTarget) != 0)
        BLOG_ERR("Failed to move file [%s] to [%s] errno=%d/%m", szPath, szTarget, errno);
}

}  // namespace

int BRENServiceCfgEnum(SzList **ppList) {
    if (!ppList || !*ppList) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    SzList *names = BLIBCSzListAlloc(1024);
    if (!names) return -1;
    bren::ScopeExit freeNames([&] { BLIBCSzListFree(names); });
    if (BLIBCFileEnumDir(bren::service::kDefaultDir, nullptr, &names, BLIBC_FILE_ENUM_REG) < 0) return -1;

    for (int i = 0; i < names->nItem; ++i) {
        const char *szName = BLIBCSzListGet(names, i);
        if (!szName || !EndsWithCfg(szName)) continue;
        char szPath[255];
        if (!JoinPath(szPath, bren::service::kDefaultDir, szName)) {
            BLOG_ERR("Path too long [%s/%s]", bren::service::kDefaultDir, szName);
            continue;
        }
        if (BRENServiceCfgValidate(szPath) == 0) {
            if (BLIBCSzListPush(ppList, szPath) < 0) return -1;
        } else {
            MoveAside(szPath, szName);
        }
    }
    return 0;
}
